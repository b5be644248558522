// SPDX-License-Identifier: MIT
#pragma once
// The few SDL calls the sound device needs, found at run time. The text
// builds do not link SDL: its library, and the many that come with it (X11,
// D-Bus, codecs ...), are loaded only when the sound device is first opened,
// once the user presses the first key. The graphics build, which links SDL
// for its window, finds the same library already loaded.
#include <SDL.h>

struct SdlAudioCalls {
  decltype(&SDL_SetHint) SetHint;
  decltype(&SDL_LogSetOutputFunction) LogSetOutputFunction;
  decltype(&SDL_InitSubSystem) InitSubSystem;
  decltype(&SDL_QuitSubSystem) QuitSubSystem;
  decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
  decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
  decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
  decltype(&SDL_TLSCleanup) TLSCleanup;
};

// The calls, or nullptr when SDL cannot be loaded (the program then keeps its
// time in silence). Loads SDL on the first call.
const SdlAudioCalls* sdl_audio_calls();
