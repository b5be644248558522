// SPDX-License-Identifier: MIT
// Turns the icon's readable form into what is installed and built in:
//   icongen svg SOURCE OUT          the scalable icon
//   icongen cpp SOURCE OUT HEADER   the window's icon as C++ source
#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tools/icongen/icon_source.hpp"

int main(int argc, char** argv) {
  try {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "svg" && argc == 4) || (mode == "cpp" && argc == 5))) {
      throw std::runtime_error("usage: icongen svg SOURCE OUT | icongen cpp SOURCE OUT HEADER");
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot open ") + argv[2]);
    std::ostringstream text;
    text << in.rdbuf();
    IconSource icon;
    try {
      icon = parse_icon_source(text.str());
    } catch (const std::runtime_error& e) {
      throw std::runtime_error(std::string(argv[2]) + ": " + e.what());
    }
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << (mode == "svg" ? icon_svg(icon) : icon_cpp(icon, argv[4]));
    out.close();
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[3]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "icongen: %s\n", e.what());
    return 1;
  }
  return 0;
}
