# SPDX-License-Identifier: MIT
# The fonts, made from their readable form in assets/: the note font file
# "exnotes.fnt", put beside the programs, and the window's built-in font for
# codes 0-127, compiled into the window backend.
add_library(staverly_font_source STATIC tools/fontgen/font_source.cpp)
target_include_directories(staverly_font_source PUBLIC ${CMAKE_SOURCE_DIR})
add_executable(fontgen tools/fontgen/fontgen.cpp)
target_link_libraries(fontgen PRIVATE staverly_font_source)

set(NOTE_FONT_SOURCE ${CMAKE_SOURCE_DIR}/assets/note_font.txt)
set(NOTE_FONT_FILE ${CMAKE_BINARY_DIR}/exnotes.fnt)
add_custom_command(OUTPUT ${NOTE_FONT_FILE}
  COMMAND fontgen table ${NOTE_FONT_SOURCE} 128 ${NOTE_FONT_FILE}
  DEPENDS fontgen ${NOTE_FONT_SOURCE}
  COMMENT "Making the note font exnotes.fnt")
add_custom_target(note_font ALL DEPENDS ${NOTE_FONT_FILE})
add_dependencies(staverly-graphics note_font)

set(BUILTIN_FONT_SOURCE ${CMAKE_SOURCE_DIR}/assets/builtin_font.txt)
set(BUILTIN_FONT_CPP ${CMAKE_BINARY_DIR}/generated/builtin_font.cpp)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/generated)
add_custom_command(OUTPUT ${BUILTIN_FONT_CPP}
  COMMAND fontgen cpp ${BUILTIN_FONT_SOURCE} 0 ${BUILTIN_FONT_CPP} builtin_font platform/window/builtin_font.hpp
  DEPENDS fontgen ${BUILTIN_FONT_SOURCE}
  COMMENT "Making the window's built-in font")
target_sources(staverly_window PRIVATE ${BUILTIN_FONT_CPP})

# The tests read the fonts' sources and the made font file; the test program
# is defined after this file is read, hence the deferred calls.
if(BUILD_TESTING)
  cmake_language(DEFER CALL target_link_libraries staverly_tests PRIVATE staverly_font_source)
  # Only the two font tests see these paths, so the rest of the test program
  # compiles the same in every checkout and build folder.
  set_source_files_properties(
    ${CMAKE_SOURCE_DIR}/tests/unit/window_font_test.cpp
    ${CMAKE_SOURCE_DIR}/tests/unit/stave_note_font_test.cpp
    PROPERTIES COMPILE_DEFINITIONS
    "STAVERLY_ASSETS_DIR=\"${CMAKE_SOURCE_DIR}/assets\";STAVERLY_BUILD_DIR=\"${CMAKE_BINARY_DIR}\"")
  cmake_language(DEFER CALL add_dependencies staverly_tests note_font)
endif()
