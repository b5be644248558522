# SPDX-License-Identifier: MIT
# The Debian package, made by CPack from the install rules: `make package`
# at the top builds staverly_VERSION_ARCH.deb. Its library dependencies
# (libncursesw, libsdl2, the C++ runtime) are found by dpkg-shlibdeps from
# the programs themselves; libsndfile, which the programs load only when a
# song is written as sound, is named here. The maintainer's address is a
# placeholder in the reserved .example domain, as docs/copyright says.
set(STAVERLY_PACKAGE_MAINTAINER "Staverly maintainers <maintainers@staverly.example>"
  CACHE STRING "The package's Maintainer field")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME staverly)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keyboard-driven editor for square-wave melodies")
set(CPACK_PACKAGE_DESCRIPTION "Staverly is an editor and player for single-voice melodies, written note
by note on one five-line stave drawn on an 80 x 25 character screen and
played as square-wave tones: the cursor keys choose the pitch, the function
keys the note value, and each note is drawn and sounded as it is entered.
Songs play back, a block of notes can be heard, copied or deleted, and songs
are saved to small .sng files, listed, loaded, transposed and re-timed.
.
Three editors are built from one source: staverly-text and
staverly-compact run in a terminal, staverly-graphics in a window with note
symbols. staverly plays, exports, imports and describes songs from the
command line, and staverly-tone-probe plays test tones through the same
sound output.
.
Staverly is free software under the MIT licence.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${STAVERLY_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsndfile1")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
