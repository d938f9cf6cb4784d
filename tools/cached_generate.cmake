# Runs an asset generator only when its inputs have changed. The SHA-256 of the inputs (the generator's
# sources and the data files it reads) is kept in HASH_FILE after a run that succeeded; while it matches,
# the outputs of the last run stand and nothing is rendered again, however often the generator relinks.
#
#   cmake -DGENERATOR=<program> -DARGS=<a|b|...> -DINPUTS=<file|file|...> -DHASH_FILE=<file> -P cached_generate.cmake
#
# Lists are given with "|" between their items, as ";" would split the command line.
string(REPLACE "|" ";" ARGS "${ARGS}")
string(REPLACE "|" ";" INPUTS "${INPUTS}")
list(SORT INPUTS)
set(digest "")
foreach(input ${INPUTS})
  if(NOT EXISTS "${input}")
    message(FATAL_ERROR "generator input missing: ${input}")
  endif()
  file(SHA256 "${input}" h)
  get_filename_component(name "${input}" NAME)
  string(APPEND digest "${name}:${h}\n")
endforeach()
string(APPEND digest "args:${ARGS}\n")
string(SHA256 inputs_hash "${digest}")

if(EXISTS "${HASH_FILE}")
  file(READ "${HASH_FILE}" previous)
  if(previous STREQUAL inputs_hash)
    get_filename_component(generator_name "${GENERATOR}" NAME)
    message(STATUS "${generator_name}: inputs unchanged, outputs kept")
    return()
  endif()
endif()

file(REMOVE "${HASH_FILE}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 "${GENERATOR}" ${ARGS}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed (${result})")
endif()
file(WRITE "${HASH_FILE}" "${inputs_hash}")
