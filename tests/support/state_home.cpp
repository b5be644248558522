// SPDX-License-Identifier: MIT
// The songs the program keeps for recovery (Esc's discarded song, an ending
// from outside) go, while the tests run, to a folder of the test program's
// own, never to the state folder of the user running them: XDG_STATE_HOME
// names a fresh temporary folder from start to exit. A test that sets it
// itself (EnvSet) gives this one back afterwards.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

class TestStateHome {
 public:
  TestStateHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "staverly-state-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    ::setenv("XDG_STATE_HOME", folder_.c_str(), 1);
  }
  ~TestStateHome() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  TestStateHome(const TestStateHome&) = delete;
  TestStateHome& operator=(const TestStateHome&) = delete;

 private:
  std::string folder_;
};

const TestStateHome test_state_home;

}  // namespace
