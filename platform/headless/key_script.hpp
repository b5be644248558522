// SPDX-License-Identifier: MIT
#pragma once
// Key scripts: a readable way to write what a user types.
//   "1 t<Enter> <F5> + q"   characters are typed one by one, blanks between
//   them are ignored; named keys stand in angle brackets:
//   <Enter> <Esc> <Bksp> <Tab> <Space> <Lt> (a literal '<')
//   <Up> <Down> <Left> <Right> <Home> <End> <PgUp> <PgDn> <Ins> <Del>
//   <C-Left> <C-Right> <C-Home> <C-End> <A-Left> <A-Right>
//   <F1>..<F12>, <S-F1>..<S-F12>, <C-F1>..<C-F12>, <A-F1>..<A-F12>
//   <A-a>..<A-z>, <A-0>..<A-9>, <C-a>..<C-z> (codes 1-26), and Ctrl or Alt
//   with any other key the PC keyboard gives a code for; <Byte-NN> (hex char code)
#include <stdexcept>
#include <string_view>
#include <vector>

#include "console/devices.hpp"

std::vector<KeyEvent> parse_key_script(std::string_view script);  // throws std::invalid_argument
