// SPDX-License-Identifier: MIT
// The one UTF-8 decoder: whole characters, characters still arriving, and
// bytes that are no character (how many to drop).
#include <gtest/gtest.h>

#include <string>

#include "console/utf8.hpp"
#include "console/visible_text.hpp"

namespace {

using Kind = Utf8Char::Kind;

// length is the byte count of a decoded character. An incomplete sequence has length 0 because
// more bytes are needed, and an invalid one has the number of bytes to drop before decoding again.
// Overlong forms, surrogates, code points above 0x10FFFF and a lead byte followed by ASCII each
// drop one byte. "\xe2\x94(" drops 2, the lead and its valid continuation, so decoding resumes at
// the '('.
TEST(Utf8, OneCharacterAtATime) {
  struct Case {
    const char* what;
    std::string bytes;
    Kind kind;
    size_t length;
    char32_t ch;
  };
  const Case cases[] = {
      {"ASCII", "a", Kind::character, 1, U'a'},
      {"ASCII, more behind", "ab", Kind::character, 1, U'a'},
      {"NUL", std::string(1, '\0'), Kind::character, 1, 0},
      {"two bytes", "\xc3\xa9", Kind::character, 2, U'\u00E9'},
      {"smallest two bytes", "\xc2\x80", Kind::character, 2, 0x80},
      {"three bytes", "\xe2\x94\x80", Kind::character, 3, U'\u2500'},
      {"highest three bytes", "\xef\xbf\xbf", Kind::character, 3, 0xFFFF},
      {"four bytes", "\xf0\x9f\x98\x80", Kind::character, 4, 0x1F600},
      {"highest character", "\xf4\x8f\xbf\xbf", Kind::character, 4, 0x10FFFF},
      {"cut after the lead", "\xc3", Kind::incomplete, 0, 0},
      {"cut inside three", "\xe2\x94", Kind::incomplete, 0, 0},
      {"cut inside four", "\xf0\x9f\x98", Kind::incomplete, 0, 0},
      {"stray continuation byte", "\x80", Kind::invalid, 1, 0},
      {"byte never in UTF-8", "\xff", Kind::invalid, 1, 0},
      {"long form of slash", "\xc0\xaf", Kind::invalid, 1, 0},
      {"long form, three bytes", "\xe0\x80\xaf", Kind::invalid, 1, 0},
      {"surrogate", "\xed\xa0\x80", Kind::invalid, 1, 0},
      {"beyond Unicode", "\xf4\x90\x80\x80", Kind::invalid, 1, 0},
      {"lead beyond Unicode", "\xf5\x80\x80\x80", Kind::invalid, 1, 0},
      {"broken off by ASCII", "\xc3(", Kind::invalid, 1, 0},
      {"broken off in the third byte", "\xe2\x94(", Kind::invalid, 2, 0},
  };
  for (const Case& c : cases) {
    Utf8Char got = utf8_next(c.bytes);
    EXPECT_EQ(got.kind, c.kind) << c.what;
    EXPECT_EQ(got.length, c.length) << c.what;
    // The expected ch of the incomplete and invalid kinds is 0, and it is never compared.
    if (c.kind == Kind::character) {
      EXPECT_EQ(got.ch, c.ch) << c.what;
    }
  }
}

TEST(Utf8, EncodingAndDecodingAgree) {
  // The values sit on either side of the limits between one, two, three and four bytes (0x7F/0x80,
  // 0x7FF/0x800 and 0xFFFF/0x10000), plus the highest code point. Decoding must consume exactly
  // the bytes that utf8_append wrote.
  for (char32_t ch : {char32_t{0x41}, char32_t{0x7F}, char32_t{0x80}, char32_t{0x7FF}, char32_t{0x800},
                      char32_t{0x263A}, char32_t{0xFFFF}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
    std::string bytes;
    utf8_append(bytes, ch);
    Utf8Char back = utf8_next(bytes);
    EXPECT_EQ(back.kind, Kind::character) << std::hex << int(ch);
    EXPECT_EQ(back.length, bytes.size()) << std::hex << int(ch);
    EXPECT_EQ(back.ch, ch) << std::hex << int(ch);
  }
}

// Outside text printed to a terminal: what the terminal would act on is
// shown byte by byte, the rest as it is.
TEST(VisibleText, ControlCharactersAndBytesThatAreNoUtf8AreShownEscaped) {
  struct Case {
    const char* what;
    std::string text;
    std::string shown;
  };
  // Each escaped byte becomes \x and two lower-case hex digits. A valid multi-byte character that
  // is a control is still escaped byte by byte, as the C1 CSI in "\xc2\x9b" shows, while other
  // characters beyond ASCII pass through unchanged.
  const Case cases[] = {
      {"plain text and its backslashes", "Reel \\ jig", "Reel \\ jig"},
      {"letters beyond ASCII", "Caf\xc3\xa9 \xe2\x99\xaa", "Caf\xc3\xa9 \xe2\x99\xaa"},
      {"a title that retitles and clears the terminal", "\x1b]0;owned\x07\x1b[2J",
       "\\x1b]0;owned\\x07\\x1b[2J"},
      {"line breaks and tabs", "a\nb\r\tc", "a\\x0ab\\x0d\\x09c"},
      {"NUL and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
      {"a C1 control (CSI) as UTF-8", "\xc2\x9b" "2J", "\\xc2\\x9b2J"},
      {"bytes that are no UTF-8", "\xff\xfe x \xc0\xaf", "\\xff\\xfe x \\xc0\\xaf"},
      {"a character cut off at the end", "ab\xe2\x94", "ab\\xe2\\x94"},
  };
  for (const Case& c : cases) EXPECT_EQ(visible_text(c.text), c.shown) << c.what;
}

}  // namespace
