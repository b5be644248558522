// SPDX-License-Identifier: MIT
// Turns a font's readable form into what the programs use:
//   fontgen table SOURCE FIRST_CODE OUT             the 1024-byte table (the note font file)
//   fontgen cpp SOURCE FIRST_CODE OUT SYMBOL HEADER  a C++ definition of the table
// FIRST_CODE is the code of the first glyph (0 or 128).
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tools/fontgen/font_source.hpp"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string usage =
      "usage: fontgen table SOURCE FIRST_CODE OUT | fontgen cpp SOURCE FIRST_CODE OUT SYMBOL HEADER";
  try {
    std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "table" && argc == 5) || (mode == "cpp" && argc == 7))) throw std::runtime_error(usage);
    FontSource font;
    try {
      font = parse_font_source(read_file(argv[2]), std::stoi(argv[3], nullptr, 0));
    } catch (const std::runtime_error& e) {
      throw std::runtime_error(std::string(argv[2]) + ": " + e.what());
    }
    if (mode == "table") {
      std::vector<uint8_t> table = font_table(font);
      write_file(argv[4], std::string(table.begin(), table.end()));
    } else {
      write_file(argv[4], font_table_cpp(font, argv[5], argv[6]));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fontgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
