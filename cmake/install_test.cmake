# SPDX-License-Identifier: MIT
# The build installed into a temporary prefix and used from there.
add_test(NAME install.prefix
  COMMAND ${STAVERLY_E2E_PYTHON} ${CMAKE_SOURCE_DIR}/tests/install/test_install.py
    --cmake ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --source ${CMAKE_SOURCE_DIR} --version ${PROJECT_VERSION})
set_tests_properties(install.prefix PROPERTIES TIMEOUT 600 LABELS e2e
  ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/e2e/lsan.supp;PYTHONDONTWRITEBYTECODE=1")

# scripts/install-deps against stand-ins for dpkg-query and apt-get, and a
# package lock held by the test.
add_test(NAME install.deps_script
  COMMAND ${STAVERLY_E2E_PYTHON} ${CMAKE_SOURCE_DIR}/tests/install/test_install_deps.py)
set_tests_properties(install.deps_script PROPERTIES TIMEOUT 120 ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1")
