// SPDX-License-Identifier: MIT
#pragma once
// The key summary of the text build: drawn once, then copied as an image.
void help_show();
void help_draw();
