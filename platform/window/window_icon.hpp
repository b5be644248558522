// SPDX-License-Identifier: MIT
#pragma once
// The window's icon, as the desktop shows it in the task bar and the window
// switcher: the program's own picture, made by the build from
// assets/icon.txt, the same picture as the installed scalable icon.
#include <cstdint>

extern const int window_icon_width;
extern const int window_icon_height;
extern const uint32_t window_icon_argb[];  // row after row from the top, alpha 0 for a clear pixel
