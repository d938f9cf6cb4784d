# The asset generators are deterministic: run again into a fresh folder, the sound and the logo generator
# write the same files, byte for byte, as the build's own run did.
#
#   cmake -DSOUND_GEN=<program> -DLOGO_GEN=<program> -DSOUND_FONT=<file> -DASSETS=<folder> -DICONS=<folder>
#         -DWORK=<scratch folder> -P determinism.cmake
foreach(v SOUND_GEN LOGO_GEN SOUND_FONT ASSETS ICONS WORK)
  if(NOT IS_ABSOLUTE "${${v}}")
    message(FATAL_ERROR "determinism: ${v} must be an absolute path (got \"${${v}}\")")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 ${ARGN}
                  RESULT_VARIABLE result OUTPUT_QUIET)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${result})")
  endif()
endfunction()

# Every file of `fresh` has a twin in `built` with the same bytes, and no file of `built` is missing.
function(compare fresh built)
  file(GLOB_RECURSE fresh_files RELATIVE "${fresh}" "${fresh}/*")
  file(GLOB_RECURSE built_files RELATIVE "${built}" "${built}/*")
  list(FILTER built_files INCLUDE REGEX "${ARGN}")
  list(SORT fresh_files)
  list(SORT built_files)
  if(NOT fresh_files STREQUAL built_files)
    message(FATAL_ERROR "a second run wrote other files than the build did:\n${fresh_files}\nagainst\n${built_files}")
  endif()
  foreach(f ${fresh_files})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${fresh}/${f}" "${built}/${f}" RESULT_VARIABLE differs)
    if(differs)
      message(FATAL_ERROR "${f} differs between two runs of its generator")
    endif()
  endforeach()
  list(LENGTH fresh_files n)
  message(STATUS "${n} files the same in ${built}")
endfunction()

run("${SOUND_GEN}" "${SOUND_FONT}" "${WORK}/audio")
compare("${WORK}/audio" "${ASSETS}/audio" "\\.wav$")
run("${LOGO_GEN}" "${WORK}/assets" "${WORK}/icons")
compare("${WORK}/assets" "${ASSETS}" "^ui/")
compare("${WORK}/icons" "${ICONS}" ".")
file(REMOVE_RECURSE "${WORK}")
