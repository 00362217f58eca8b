# Spell-card faces and status icons are generated at build time into the
# folders the asset groups "skills" and "skill_icons" map to.
set(card_dir "${SPIRITWALK_GENERATED_DIR}/Bundles")
set(card_outputs "")
foreach(n RANGE 1 25)
  string(LENGTH "${n}" len)
  if(len EQUAL 1)
    set(num "00${n}")
  else()
    set(num "0${n}")
  endif()
  list(APPEND card_outputs "${card_dir}/Skills/card_skill_${num}.svg" "${card_dir}/Skills/icons/skill_icon_${num}.svg")
endforeach()
add_custom_command(OUTPUT ${card_outputs}
  COMMAND card_gen "${card_dir}"
  DEPENDS card_gen
  COMMENT "Generating spell-card pictures")
add_custom_target(generate_cards ALL DEPENDS ${card_outputs})
