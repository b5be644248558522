# SPDX-License-Identifier: MIT
# End-to-end tests: every tests/e2e/test_*.py runs the real programs in a
# pseudo-terminal read back by a terminal emulator. Debian's own python3 is
# used, as that is where python3-pyte is installed.
find_program(STAVERLY_E2E_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT STAVERLY_E2E_PYTHON)
  find_program(STAVERLY_E2E_PYTHON python3 REQUIRED)
endif()
file(GLOB STAVERLY_E2E_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/test_*.py)
foreach(e2e_test ${STAVERLY_E2E_TESTS})
  get_filename_component(e2e_name ${e2e_test} NAME_WE)
  add_test(NAME e2e.${e2e_name}
    COMMAND ${STAVERLY_E2E_PYTHON} ${e2e_test}
      --text $<TARGET_FILE:staverly-text>
      --compact $<TARGET_FILE:staverly-compact>
      --graphics $<TARGET_FILE:staverly-graphics>
      --staverly $<TARGET_FILE:staverly>
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(e2e.${e2e_name} PROPERTIES TIMEOUT 600 LABELS e2e
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/e2e/lsan.supp;PYTHONDONTWRITEBYTECODE=1")
endforeach()
