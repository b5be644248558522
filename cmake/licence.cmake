# SPDX-License-Identifier: MIT
# Every file of the source tree names its licence and copyright in the form
# licence tools read: a line of its own, or .reuse/dep5 for the files that
# cannot carry one (and the copyright of all of them).
find_program(STAVERLY_REUSE reuse)
if(STAVERLY_REUSE)
  add_test(NAME licence.reuse_lint COMMAND ${STAVERLY_REUSE} --root ${CMAKE_SOURCE_DIR} lint)
else()
  add_test(NAME licence.reuse_lint
    COMMAND sh -c "echo 'reuse is not installed: scripts/install-deps installs it' >&2; exit 1")
endif()
