// SPDX-License-Identifier: MIT
#include "interchange/notation.hpp"
int key_alter(int fifths, int letter) { (void)fifths; (void)letter; return 0; }
Notation notate(const Notes&, const NotationOptions&, bool) { return {}; }
