# SPDX-License-Identifier: MIT
# The program's icon, made from its readable form in assets/: the scalable
# icon the desktop entry names, and the same picture compiled into the
# window backend as the window's own icon.
add_library(staverly_icon_source STATIC tools/icongen/icon_source.cpp)
target_include_directories(staverly_icon_source PUBLIC ${CMAKE_SOURCE_DIR})
add_executable(icongen tools/icongen/icongen.cpp)
target_link_libraries(icongen PRIVATE staverly_icon_source)

set(ICON_SOURCE ${CMAKE_SOURCE_DIR}/assets/icon.txt)
set(ICON_SVG ${CMAKE_BINARY_DIR}/staverly.svg)
add_custom_command(OUTPUT ${ICON_SVG}
  COMMAND icongen svg ${ICON_SOURCE} ${ICON_SVG}
  DEPENDS icongen ${ICON_SOURCE}
  COMMENT "Making the icon staverly.svg")
add_custom_target(icon ALL DEPENDS ${ICON_SVG})

set(WINDOW_ICON_CPP ${CMAKE_BINARY_DIR}/generated/window_icon.cpp)
add_custom_command(OUTPUT ${WINDOW_ICON_CPP}
  COMMAND icongen cpp ${ICON_SOURCE} ${WINDOW_ICON_CPP} platform/window/window_icon.hpp
  DEPENDS icongen ${ICON_SOURCE}
  COMMENT "Making the window's icon")
target_sources(staverly_window PRIVATE ${WINDOW_ICON_CPP})

if(BUILD_TESTING)
  cmake_language(DEFER CALL target_link_libraries staverly_tests PRIVATE staverly_icon_source)
endif()
