# Giftstone pictures are generated at build time from the cuts beside the
# generator, into the folder the asset group "gifts" maps to.
set(gift_dir "${SPIRITWALK_GENERATED_DIR}/Bundles/Talents")
set(gift_bases_dir "${CMAKE_CURRENT_LIST_DIR}/bases")
file(GLOB gift_bases CONFIGURE_DEPENDS "${gift_bases_dir}/*.svg")
set(gift_outputs "")
foreach(kind RANGE 1 8)
  foreach(rarity _common _uncommon _rare _mythical _legendary _epic)
    list(APPEND gift_outputs "${gift_dir}/0${kind}_talent${rarity}.svg" "${gift_dir}/0${kind}_talent${rarity}_break.svg")
  endforeach()
endforeach()
add_custom_command(OUTPUT ${gift_outputs}
  COMMAND gift_gen "${gift_bases_dir}" "${gift_dir}"
  DEPENDS gift_gen ${gift_bases}
  COMMENT "Generating giftstone pictures")
add_custom_target(generate_gifts ALL DEPENDS ${gift_outputs})
