#include "stave/help.hpp"

// Placeholder until the key summary lands.
void help_show() {}
void help_draw() {}
