#pragma once
// The speaker: the machine's sound device, or a silent speaker that keeps the
// same time when there is none.
#include <memory>

#include "platform/devices.hpp"

std::unique_ptr<Speaker> audio_open();
