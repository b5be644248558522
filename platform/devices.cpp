/*
 * Defines the global Devices object named devices, default-constructed at startup.
 */
#include "platform/devices.hpp"

Devices devices;
