# SPDX-License-Identifier: MIT
# The editor on a web page: staverly-text compiled by emscripten with the
# page's devices (platform/web), and the page (web/), all in the build
# folder, ready for any static web host. Nothing is linked that a page cannot
# run: the libsndfile loader (dlopen) stays out, and so does the command-line
# tool.
list(FILTER LOGIC_SOURCES EXCLUDE REGEX "/cli/[^/]*\\.cpp$")
list(FILTER LOGIC_SOURCES EXCLUDE REGEX "/interchange/audio_file_sndfile\\.cpp$")
list(APPEND LOGIC_SOURCES ${CMAKE_SOURCE_DIR}/interchange/audio_file_wav_only.cpp)
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS platform/web/*.cpp)

add_executable(staverly-web ${LOGIC_SOURCES} builds/profiles.cpp ${WEB_SOURCES} builds/web.cpp)
set_target_properties(staverly-web PROPERTIES OUTPUT_NAME staverly SUFFIX .js)
target_include_directories(staverly-web PRIVATE ${CMAKE_SOURCE_DIR})
# The note font's place beside an installed program: the page's text build
# reads no font.
target_compile_definitions(staverly-web PRIVATE STAVERLY_VERSION="${PROJECT_VERSION}"
  STAVERLY_DATA_FROM_PROGRAM="../share/staverly")
# Without -fexceptions emscripten ignores `catch`, and the way out of the
# program (a ProgramExit thrown) would escape main().
target_compile_options(staverly-web PRIVATE -fexceptions -flto)
set(WEB_LIBRARY ${CMAKE_SOURCE_DIR}/platform/web/library.js)
target_link_options(staverly-web PRIVATE
  # Optimised as one whole (a third less to fetch), with the smaller
  # allocator: what a visitor waits for is the download.
  -Os -flto -fexceptions -sMALLOC=emmalloc -sSUPPORT_LONGJMP=0
  # The program waits (for a key, for a tone to sound) as it always does;
  # Asyncify lets the page run meanwhile.
  -sASYNCIFY "-sASYNCIFY_IMPORTS=[\"staverly_key_wait\",\"staverly_audio_drop_fade\"]" -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"UTF8ToString\"]"
  # What the page (web/page.js) hands the program.
  "-sINCOMING_MODULE_JS_API=[\"page\",\"preRun\",\"print\",\"printErr\",\"onAbort\"]"
  --js-library ${WEB_LIBRARY})
set_property(TARGET staverly-web APPEND PROPERTY LINK_DEPENDS ${WEB_LIBRARY})

# The page itself, beside the program.
foreach(page_file index.html page.js speaker.js)
  configure_file(${CMAKE_SOURCE_DIR}/web/${page_file} ${CMAKE_BINARY_DIR}/${page_file} COPYONLY)
endforeach()
