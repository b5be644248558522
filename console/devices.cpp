#include "console/devices.hpp"

Devices devices;
