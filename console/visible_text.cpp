// SPDX-License-Identifier: MIT
#include "console/visible_text.hpp"

#include <cstdio>

#include "console/utf8.hpp"

namespace {

void append_escaped(std::string& out, std::string_view bytes) {
  for (const char byte : bytes) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(byte));
    out += hex;
  }
}

}  // namespace

std::string visible_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const Utf8Char c = utf8_next(text.substr(at));
    // A character cut off at the end of the text is no character either:
    // its bytes are shown one by one.
    const size_t length = c.kind == Utf8Char::Kind::incomplete ? 1 : c.length;
    if (c.kind == Utf8Char::Kind::character && !utf8_is_control(c.ch)) {
      out.append(text.substr(at, length));
    } else {
      append_escaped(out, text.substr(at, length));
    }
    at += length;
  }
  return out;
}
