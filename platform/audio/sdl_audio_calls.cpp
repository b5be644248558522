// SPDX-License-Identifier: MIT
#include "platform/audio/private/sdl_audio_calls.hpp"

#include <dlfcn.h>

#include <mutex>

namespace {

// SDL 2's library by the name its programs are linked against.
constexpr const char* SDL_LIBRARY = "libSDL2-2.0.so.0";

SdlAudioCalls calls{};
std::once_flag tried;
bool loaded = false;

// Looked up as the dynamic linker binds a linked program's calls, so that a
// library loaded ahead of SDL (LD_PRELOAD) sees them all the same.
template <typename Function>
bool find(Function& function, const char* name) {
  function = reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
  return function != nullptr;
}

}  // namespace

const SdlAudioCalls* sdl_audio_calls() {
  std::call_once(tried, [] {
    // Kept for the rest of the run: SDL is never unloaded.
    loaded = dlopen(SDL_LIBRARY, RTLD_NOW | RTLD_GLOBAL) != nullptr && find(calls.SetHint, "SDL_SetHint") &&
             find(calls.LogSetOutputFunction, "SDL_LogSetOutputFunction") &&
             find(calls.InitSubSystem, "SDL_InitSubSystem") && find(calls.QuitSubSystem, "SDL_QuitSubSystem") &&
             find(calls.OpenAudioDevice, "SDL_OpenAudioDevice") &&
             find(calls.CloseAudioDevice, "SDL_CloseAudioDevice") &&
             find(calls.PauseAudioDevice, "SDL_PauseAudioDevice") && find(calls.TLSCleanup, "SDL_TLSCleanup");
  });
  return loaded ? &calls : nullptr;
}
