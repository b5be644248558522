// SPDX-License-Identifier: MIT
#include "state/version.hpp"

namespace {

// The holder and year of LICENSE and docs/copyright.
constexpr std::string_view NOTICE =
    "Copyright (C) 2026 the Staverly authors\n"
    "License MIT: <https://opensource.org/licenses/MIT>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

}  // namespace

std::string version_text(std::string_view program_name) {
  std::string text(program_name);
  text += " " STAVERLY_VERSION "\n";
  text += NOTICE;
  return text;
}
