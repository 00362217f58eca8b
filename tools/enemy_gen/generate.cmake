# Enemy pictures are generated at build time from the bases beside the generator.
set(enemy_dir "${SPIRITWALK_GENERATED_DIR}/Bundles/NPC")
set(enemy_bases_dir "${CMAKE_CURRENT_LIST_DIR}/bases")
file(GLOB enemy_bases CONFIGURE_DEPENDS "${enemy_bases_dir}/*.svg")
set(enemy_outputs "")
foreach(id RANGE 1 12)
  string(LENGTH "${id}" len)
  if(len EQUAL 1)
    set(id "00${id}")
  elseif(len EQUAL 2)
    set(id "0${id}")
  endif()
  foreach(suffix "" _e1 _e2 _e3 _e4 _e5 _fire _ice _poison _lightning)
    list(APPEND enemy_outputs "${enemy_dir}/enemy_${id}${suffix}.svg")
  endforeach()
endforeach()
add_custom_command(OUTPUT ${enemy_outputs}
  COMMAND enemy_gen "${enemy_bases_dir}" "${enemy_dir}" 12
  DEPENDS enemy_gen ${enemy_bases}
  COMMENT "Generating enemy pictures")
add_custom_target(generate_enemies ALL DEPENDS ${enemy_outputs})
