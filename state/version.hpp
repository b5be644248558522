// SPDX-License-Identifier: MIT
#pragma once
// What every program answers to --version: its name and release, then the
// copyright and the licence, as free programs print them.
#include <string>
#include <string_view>

// "NAME RELEASE\n" and the lines of the copyright, the licence and the
// absence of warranty, each ending in a newline.
std::string version_text(std::string_view program_name);
