# The browser build's stand-ins for the desktop's libraries. Included by the top CMakeLists.txt
# only under emscripten, so the desktop build never sees it.
#
# The engine's layers name PkgConfig::SDL2, ::SDL2_MIXER, ::EPOXY and ::FONTCONFIG; in the browser
# the platform is emscripten's HTML5 interface, GL is WebGL 2 (ES 3.0 headers, see
# web/include/epoxy/gl.h), fonts come from the page's own folder, so those targets carry only what
# the browser needs. glm, nlohmann-json and stb are header libraries used from Debian's packages.

# Debian's header-only libraries, seen through a folder of links so that the rest of /usr/include
# (the host's C library) never mixes with emscripten's.
set(WEB_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${WEB_HOST_INCLUDE})
foreach(dir glm nlohmann)
  if(NOT EXISTS ${WEB_HOST_INCLUDE}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${WEB_HOST_INCLUDE}/${dir} SYMBOLIC)
  endif()
endforeach()
file(GLOB STB_HEADERS /usr/include/stb/*.h)
file(MAKE_DIRECTORY ${WEB_HOST_INCLUDE}/stb)
foreach(h ${STB_HEADERS})
  get_filename_component(n ${h} NAME)
  if(NOT EXISTS ${WEB_HOST_INCLUDE}/stb/${n})
    file(CREATE_LINK ${h} ${WEB_HOST_INCLUDE}/stb/${n} SYMBOLIC)
  endif()
endforeach()

# Everything is built with C++ exceptions on: the JSON reader reports bad files by throwing, and
# the engine catches that where the file is read.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

add_library(web_host_headers INTERFACE)
target_include_directories(web_host_headers SYSTEM INTERFACE ${WEB_HOST_INCLUDE})
add_library(nlohmann_json::nlohmann_json ALIAS web_host_headers)
add_library(glm::glm ALIAS web_host_headers)

# stb's implementations (Debian links them as a library; here they are compiled in).
add_library(web_stb STATIC ${CMAKE_SOURCE_DIR}/web/StbImpl.c)
target_include_directories(web_stb PUBLIC ${WEB_HOST_INCLUDE}/stb)
set(STB_LIB web_stb)

add_library(web_gl INTERFACE)
target_include_directories(web_gl BEFORE INTERFACE ${CMAKE_SOURCE_DIR}/web/include)
add_library(web_none INTERFACE)
add_library(PkgConfig::EPOXY ALIAS web_gl)
add_library(PkgConfig::SDL2 ALIAS web_none)
add_library(PkgConfig::SDL2_MIXER ALIAS web_none)
add_library(PkgConfig::FONTCONFIG ALIAS web_none)

# emscripten's C++ library (LLVM 14) has coroutines only as <experimental/coroutine>; the
# compiler takes them from namespace std as well, so the page's <coroutine> is that header with
# its names moved into std (made from the installed header, nothing of it kept in the tree).
set(WEB_CORO_SOURCE ${EMSCRIPTEN_SYSROOT}/include/c++/v1/experimental/coroutine)
if(NOT EXISTS ${WEB_CORO_SOURCE})
  set(WEB_CORO_SOURCE $ENV{EM_CACHE}/sysroot/include/c++/v1/experimental/coroutine)
endif()
file(READ ${WEB_CORO_SOURCE} WEB_CORO)
string(REPLACE "_LIBCPP_BEGIN_NAMESPACE_EXPERIMENTAL_COROUTINES" "_LIBCPP_BEGIN_NAMESPACE_STD" WEB_CORO "${WEB_CORO}")
string(REPLACE "_LIBCPP_END_NAMESPACE_EXPERIMENTAL_COROUTINES" "_LIBCPP_END_NAMESPACE_STD" WEB_CORO "${WEB_CORO}")
string(REPLACE "_VSTD_CORO::" "_VSTD::" WEB_CORO "${WEB_CORO}")
string(REPLACE "_LIBCPP_EXPERIMENTAL_COROUTINE" "NAILSALON_WEB_COROUTINE" WEB_CORO "${WEB_CORO}")
string(REPLACE "#include <experimental/__config>" "#include <__config>" WEB_CORO "${WEB_CORO}")
# Written only when it changes: every source sees this header, so a fresh time stamp on each
# configure would recompile the whole page.
set(WEB_CORO_OLD "")
if(EXISTS ${WEB_HOST_INCLUDE}/coroutine)
  file(READ ${WEB_HOST_INCLUDE}/coroutine WEB_CORO_OLD)
endif()
if(NOT WEB_CORO_OLD STREQUAL WEB_CORO)
  file(WRITE ${WEB_HOST_INCLUDE}/coroutine "${WEB_CORO}")
endif()
