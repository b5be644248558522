// SPDX-License-Identifier: MIT
#pragma once
// The key summary of the text build: drawn once, then copied as an image.
void help_show();
void help_draw();
// "Hit ? for help" below the prompt area, in the build with the summary.
void key_summary_hint();
