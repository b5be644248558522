// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "state/profile.hpp"
#include "tests/support/key_storm.hpp"

namespace {

// Random keys through the whole program, for each build, in a scratch
// directory (the storm saves songs under random names).
class KeyStorm : public ::testing::TestWithParam<const BuildProfile*> {
 protected:
  // Each test runs in a directory that mkdtemp makes new, so the songs the storm saves under
  // random names cannot mix with other files; the starting directory is kept for TearDown.
  void SetUp() override {
    home_ = std::filesystem::current_path();
    char pattern[] = "/tmp/staverly-storm-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    scratch_ = pattern;
    std::filesystem::current_path(scratch_);
  }
  // The starting directory is restored before the scratch directory is removed, so the process is
  // not left inside a removed directory.
  void TearDown() override {
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(scratch_);
  }
  std::filesystem::path home_, scratch_;
};

TEST_P(KeyStorm, HoldsItsInvariantsUnderRandomKeys) {
  // Three fixed seeds keep the runs repeatable; each seed must type all 20000 keys, start the
  // program at least once and leave an empty failure text.
  for (uint64_t seed : {1u, 2u, 3u}) {
    KeyStormResult r = run_key_storm(*GetParam(), seed, 20000);
    EXPECT_EQ(r.failure, "") << "seed " << seed;
    EXPECT_EQ(r.keys_typed, 20000) << "seed " << seed;
    EXPECT_GT(r.program_runs, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryBuild, KeyStorm,
                         ::testing::Values(&text_profile, &graphics_profile, &compact_profile),
                         [](const auto& info) { return std::string(info.param->program_name + 9); });

}  // namespace
