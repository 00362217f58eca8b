# Sounds are synthesised at build time into the generated assets.
set(sfx_dir "${SPIRITWALK_GENERATED_DIR}/Sounds")
set(sfx_outputs "")
foreach(i RANGE 0 18)
  string(LENGTH "${i}" len)
  if(len EQUAL 1)
    set(i "0${i}")
  endif()
  list(APPEND sfx_outputs "${sfx_dir}/sfx_${i}.wav")
endforeach()
foreach(i RANGE 0 2)
  list(APPEND sfx_outputs "${sfx_dir}/music_${i}.wav")
endforeach()
add_custom_command(OUTPUT ${sfx_outputs}
  COMMAND sfx_synth "${sfx_dir}"
  DEPENDS sfx_synth
  COMMENT "Synthesising sounds")
add_custom_target(generate_sounds ALL DEPENDS ${sfx_outputs})
