# SPDX-License-Identifier: MIT
# Installation into the standard directories (GNUInstallDirs), so that any
# prefix works: the programs in bin/, the note font in share/staverly/, the
# manuals in share/man/man1/, the desktop entry, its AppStream metadata and
# its icon, and the user's README (docs/README.user, not the developers'
# README.md) with the copyright in share/doc/staverly/.
include(GNUInstallDirs)

set(STAVERLY_DATA_DIR ${CMAKE_INSTALL_DATADIR}/staverly)
# The graphics build finds the installed font at this place relative to its
# own directory ("../share/staverly" from bin/), whatever the prefix.
file(RELATIVE_PATH STAVERLY_DATA_FROM_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/staverly)
target_compile_definitions(staverly_logic PRIVATE STAVERLY_DATA_FROM_PROGRAM="${STAVERLY_DATA_FROM_PROGRAM}")

set(STAVERLY_INSTALLED_PROGRAMS staverly staverly-text staverly-graphics staverly-compact staverly-tone-probe)
install(TARGETS ${STAVERLY_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The compiler's name and version (the .comment section) say nothing to a
# user: taken out of the installed programs, as Debian's own packages do
# (the package's strip keeps it).
if(CMAKE_OBJCOPY)
  foreach(program ${STAVERLY_INSTALLED_PROGRAMS})
    install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\" COMMAND_ERROR_IS_FATAL ANY)")
  endforeach()
endif()

install(FILES ${NOTE_FONT_FILE} DESTINATION ${STAVERLY_DATA_DIR})
install(FILES assets/staverly-graphics.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES docs/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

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

# The manuals' date: the day of the changelog's newest entry, the day this
# version was made (so the same source makes the same pages).
file(STRINGS ${CMAKE_SOURCE_DIR}/docs/changelog STAVERLY_CHANGELOG_SIGNATURES REGEX "^ -- ")
list(GET STAVERLY_CHANGELOG_SIGNATURES 0 STAVERLY_NEWEST_SIGNATURE)
if(NOT STAVERLY_NEWEST_SIGNATURE MATCHES ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "docs/changelog: no date in its newest entry's signature line")
endif()
set(STAVERLY_MONTHS Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND STAVERLY_MONTHS ${CMAKE_MATCH_2} STAVERLY_MONTH_INDEX)
math(EXPR STAVERLY_MONTH "${STAVERLY_MONTH_INDEX} + 1" OUTPUT_FORMAT DECIMAL)
set(STAVERLY_DAY ${CMAKE_MATCH_1})
set(STAVERLY_YEAR ${CMAKE_MATCH_3})
if(STAVERLY_MONTH LESS 10)
  string(PREPEND STAVERLY_MONTH 0)
endif()
if(STAVERLY_DAY LESS 10)
  string(PREPEND STAVERLY_DAY 0)
endif()
set(STAVERLY_RELEASE_DATE "${STAVERLY_YEAR}-${STAVERLY_MONTH}-${STAVERLY_DAY}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/changelog)

# Every docs/man/NAME.1, and every docs/man/NAME.1.in with the version and
# date, the font's places and the editors' shared sections
# (docs/man/editor/PART.roff as @EDITOR_PART@) filled in.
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

# The user's README, compressed as the changelog is.
set(STAVERLY_USER_README ${CMAKE_BINARY_DIR}/doc/README)
configure_file(docs/README.user ${STAVERLY_USER_README} COPYONLY)
add_custom_target(user_readme ALL)
staverly_compress(user_readme ${STAVERLY_USER_README})
install(FILES ${STAVERLY_USER_README}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The desktop's software catalogue entry (AppStream), named by its id, with
# this version and its date.
set(STAVERLY_APPSTREAM_ID example.staverly.staverly)
set(STAVERLY_METAINFO ${CMAKE_BINARY_DIR}/metainfo/${STAVERLY_APPSTREAM_ID}.metainfo.xml)
configure_file(assets/staverly.metainfo.xml.in ${STAVERLY_METAINFO} @ONLY)
install(FILES ${STAVERLY_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
