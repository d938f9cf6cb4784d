# The platform's libraries belong to the platform alone. The game, its benchmarks and its tests reach
# them through src/platform; only the platform's own tests drive a library directly, and the model pack's
# test reads the generated files with an outside glTF reader. Run with -DSOURCE_DIR=<repository>.
set(LIBRARY_HEADER
    "#[ \t]*include[ \t]*<(SDL|epoxy/|GL/|AL/|enet/|ft2build|freetype|hb\\.h|hb-|fontconfig/|librsvg/|cairo|zlib\\.h|tiny_gltf|stb/|stb_|nlohmann/)")
file(GLOB_RECURSE FILES LIST_DIRECTORIES false
     ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/bench/*.cpp
     ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/fuzz/*.h ${SOURCE_DIR}/fuzz/*.cpp
     ${SOURCE_DIR}/tools/lan_peer/*.h ${SOURCE_DIR}/tools/lan_peer/*.cpp)
list(FILTER FILES EXCLUDE REGEX "^${SOURCE_DIR}/src/platform/")
list(FILTER FILES EXCLUDE REGEX "^${SOURCE_DIR}/tests/platform/")
list(FILTER FILES EXCLUDE REGEX "^${SOURCE_DIR}/tests/art/model_pack_test\\.cpp$")
set(OFFENDERS "")
foreach(f ${FILES})
  file(STRINGS ${f} hits REGEX "${LIBRARY_HEADER}")
  if(hits)
    file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
    list(APPEND OFFENDERS "${rel}: ${hits}")
  endif()
endforeach()
if(OFFENDERS)
  list(JOIN OFFENDERS "\n  " text)
  message(FATAL_ERROR "A platform library is included outside the platform:\n  ${text}")
endif()
