# SPDX-License-Identifier: MIT
# Installation into the standard directories (GNUInstallDirs), so that any
# prefix works: the programs in bin/, the note font in share/staverly/, the
# manuals in share/man/man1/, the desktop entry and its icon, the README in
# share/doc/staverly/.
include(GNUInstallDirs)

set(STAVERLY_DATA_DIR ${CMAKE_INSTALL_DATADIR}/staverly)
# The graphics build finds the installed font at this place relative to its
# own directory ("../share/staverly" from bin/), whatever the prefix.
file(RELATIVE_PATH STAVERLY_DATA_FROM_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/staverly)
target_compile_definitions(staverly_logic PRIVATE STAVERLY_DATA_FROM_PROGRAM="${STAVERLY_DATA_FROM_PROGRAM}")

install(TARGETS staverly staverly-text staverly-graphics staverly-compact tone-probe
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${NOTE_FONT_FILE} DESTINATION ${STAVERLY_DATA_DIR})
install(FILES assets/staverly-graphics.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES README.md docs/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/graphics-build.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# Manuals and the changelog are installed compressed, as Debian's policy
# asks (gzip -9n: no name, no time in the file, so the same source makes the
# same bytes). Makes FILE.gz beside FILE as part of target.
function(staverly_compress target file)
  add_custom_command(OUTPUT ${file}.gz
    COMMAND gzip -9 -n -k -f ${file}
    DEPENDS ${file}
    COMMENT "Compressing ${file}")
  set_property(TARGET ${target} APPEND PROPERTY SOURCES ${file}.gz)
endfunction()

# Every docs/man/NAME.1, and every docs/man/NAME.1.in with the version, the
# font's places and the editors' shared sections (docs/man/editor/PART.roff
# as @EDITOR_PART@) filled in.
set(STAVERLY_INSTALLED_FONT ${CMAKE_INSTALL_FULL_DATADIR}/staverly/exnotes.fnt)
file(GLOB STAVERLY_MAN_PARTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/editor/*.roff)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${STAVERLY_MAN_PARTS})
foreach(part ${STAVERLY_MAN_PARTS})
  get_filename_component(part_name ${part} NAME_WE)
  string(TOUPPER "EDITOR_${part_name}" part_variable)
  string(REPLACE "-" "_" part_variable ${part_variable})
  file(READ ${part} part_text)
  string(STRIP "${part_text}" ${part_variable})
endforeach()

file(GLOB STAVERLY_MANUALS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/man/*.1 ${CMAKE_SOURCE_DIR}/docs/man/*.1.in)
add_custom_target(manuals ALL)
foreach(source ${STAVERLY_MANUALS})
  get_filename_component(source_name ${source} NAME)
  string(REGEX REPLACE "\\.in$" "" page ${source_name})
  set(page_file ${CMAKE_BINARY_DIR}/man/${page})
  if(source_name MATCHES "\\.in$")
    configure_file(${source} ${page_file} @ONLY)
  else()
    configure_file(${source} ${page_file} COPYONLY)
  endif()
  staverly_compress(manuals ${page_file})
  install(FILES ${page_file}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The history of the versions, as Debian keeps it for a package of its own
# making (changelog.gz beside the copyright).
set(STAVERLY_CHANGELOG ${CMAKE_BINARY_DIR}/doc/changelog)
configure_file(docs/changelog ${STAVERLY_CHANGELOG} COPYONLY)
add_custom_target(changelog ALL)
staverly_compress(changelog ${STAVERLY_CHANGELOG})
install(FILES ${STAVERLY_CHANGELOG}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
