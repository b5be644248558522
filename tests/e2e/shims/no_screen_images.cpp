// SPDX-License-Identifier: MIT
// Loaded before the program (LD_PRELOAD), this makes the machine look out of
// memory for the two screen images of the key summary: every request for
// exactly one image's size fails, and every other request goes on to the
// real allocator. A program with the shared C++ runtime is refused in its
// non-throwing operator new; one with the runtime linked in, whose operator
// new no library can stand in for, in malloc, which that operator new calls.
#include <dlfcn.h>

#include <cerrno>
#include <cstddef>
#include <new>

#include "console/screen.hpp"

#ifdef STAVERLY_CXX_RUNTIME_LINKED_IN

extern "C" void* __libc_malloc(std::size_t size);

extern "C" void* malloc(std::size_t size) {
  if (size == sizeof(ScreenImage)) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}

#else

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

#endif
