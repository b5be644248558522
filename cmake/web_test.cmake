# SPDX-License-Identifier: MIT
# The web page's tests: its table of browser keys to PC keys natively, in
# the test binary, and the built page itself (the `web` preset, build/web)
# served on 127.0.0.1 in headless Chromium, each tests/web/test_*.py.
add_library(staverly_web_keys STATIC platform/web/dom_keys.cpp)
target_link_libraries(staverly_web_keys PUBLIC staverly_logic)
target_link_libraries(staverly_tests PRIVATE staverly_web_keys)

# The browser runs the page's own code, which the sanitizers do not reach:
# its tests run once, in the release tree.
if(NOT STAVERLY_SANITIZE)
  set(STAVERLY_WEB_DIR ${CMAKE_SOURCE_DIR}/build/web)
  # Brings the page up to date first (`make test` has built it: then this
  # finds nothing to do), so that ctest alone runs the page it has.
  add_test(NAME web.page_built
    COMMAND sh -c "cmake --preset web >/dev/null && cmake --build --preset web"
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  # End-to-end tests of the page: labelled e2e too, so that a run without
  # the end-to-end tests (-LE e2e) leaves them out.
  set_tests_properties(web.page_built PROPERTIES TIMEOUT 1800 LABELS "e2e;web" FIXTURES_SETUP web_page)
  file(GLOB STAVERLY_WEB_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/web/test_*.py)
  foreach(web_test ${STAVERLY_WEB_TESTS})
    get_filename_component(web_name ${web_test} NAME_WE)
    add_test(NAME web.${web_name}
      COMMAND ${STAVERLY_E2E_PYTHON} ${web_test} --page ${STAVERLY_WEB_DIR}
        --text $<TARGET_FILE:staverly-text> --staverly $<TARGET_FILE:staverly>
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(web.${web_name} PROPERTIES TIMEOUT 600 LABELS "e2e;web" FIXTURES_REQUIRED web_page
      ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1")
  endforeach()
endif()
