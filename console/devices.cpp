// SPDX-License-Identifier: MIT
#include "console/devices.hpp"

#include "console/program_exit.hpp"

Devices devices;

// The code a program gets when its keyboard goes away.
KeyEvent NoKeyboard::take_key() { program_exit(NO_KEYBOARD_EXIT_CODE); }
