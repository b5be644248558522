// Loaded before the program (LD_PRELOAD), this makes the machine look out of
// memory for the two screen images of the key summary: every request for
// exactly one image's size through the non-throwing operator new fails, and
// every other request goes on to the real allocator.
#include <dlfcn.h>

#include <cstddef>
#include <new>

#include "console/screen.hpp"

namespace {

using NothrowNew = void* (*)(std::size_t, const std::nothrow_t&) noexcept;

NothrowNew real_nothrow_new = nullptr;

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t& tag) noexcept {
  if (size == sizeof(ScreenImage)) return nullptr;
  if (real_nothrow_new == nullptr) {
    real_nothrow_new = reinterpret_cast<NothrowNew>(dlsym(RTLD_NEXT, "_ZnwmRKSt9nothrow_t"));
    if (real_nothrow_new == nullptr) return nullptr;
  }
  return real_nothrow_new(size, tag);
}
