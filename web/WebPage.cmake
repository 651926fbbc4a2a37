# The browser page: the game compiled to WebAssembly (its texts are built in, as on the desktop).
# The page fetches its fonts itself (web/package_page.py packs them, web/index.html unpacks them
# into /fonts). Included by the top CMakeLists.txt only under emscripten.

add_executable(nailsalon ${CMAKE_SOURCE_DIR}/web/WebMain.cpp)
target_compile_options(nailsalon PRIVATE ${NAILSALON_WARNINGS})
target_link_libraries(nailsalon PRIVATE game)
target_link_options(nailsalon PRIVATE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=1048576
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js -lhtml5.js -lopenal
  -sEXPORTED_RUNTIME_METHODS=['FS','ccall']
  -sEXPORTED_FUNCTIONS=['_main','_nailsalon_back','_nailsalon_flush','_nailsalon_cover','_nailsalon_stop','_nailsalon_locate','_nailsalon_audio_start']
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/WebGlState.js")
set_target_properties(nailsalon PROPERTIES LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/WebGlState.js)
set_target_properties(nailsalon PROPERTIES SUFFIX ".js")
