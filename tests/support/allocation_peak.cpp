// SPDX-License-Identifier: MIT
#include "tests/support/allocation_peak.hpp"

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Set only between a measure's constructor and destructor; while it is false, allocations and
// frees go uncounted.
std::atomic<bool> counting{false};
// Bytes by usable block size since the measure began; frees of older blocks can take it below
// zero.
std::atomic<int64_t> held{0};
std::atomic<int64_t> highest{0};
std::atomic<int64_t> limit{-1};  // -1: none

void count_new(void* block) {
  if (block == nullptr || !counting.load(std::memory_order_relaxed)) return;
  // fetch_add returns the old total, so the block's size is added again to get the new one.
  const int64_t now = held.fetch_add(static_cast<int64_t>(malloc_usable_size(block))) +
                      static_cast<int64_t>(malloc_usable_size(block));
  int64_t high = highest.load();
  // Raises the peak only when the new total is higher; a failed compare_exchange_weak reloads
  // `high` and the loop tries again.
  while (now > high && !highest.compare_exchange_weak(high, now)) {
  }
}

void count_delete(void* block) {
  // A block made before the measure began lowers what is held below its
  // start; the peak is still measured from the start.
  if (block != nullptr && counting.load(std::memory_order_relaxed)) {
    held.fetch_sub(static_cast<int64_t>(malloc_usable_size(block)));
  }
}

void* allocate(std::size_t size) {
  const int64_t most = limit.load(std::memory_order_relaxed);
  // Checks the requested size, not the usable size, against the limit, so a block can still land a
  // little past it.
  if (most >= 0 && held.load() + static_cast<int64_t>(size) > most) throw std::bad_alloc();
  // Asks for one byte when zero is requested, so that a successful new never returns null.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  count_new(block);
  return block;
}

void release(void* block) noexcept {
  count_delete(block);
  std::free(block);
}

}  // namespace

// Zeroes both counters so the peak is measured from what is held now.
AllocationPeak::AllocationPeak() {
  held.store(0);
  highest.store(0);
  counting.store(true);
}

AllocationPeak::~AllocationPeak() { counting.store(false); }

AllocationLimit::AllocationLimit(size_t bytes) {
  held.store(0);
  highest.store(0);
  limit.store(static_cast<int64_t>(bytes));
  counting.store(true);
}

AllocationLimit::~AllocationLimit() {
  counting.store(false);
  limit.store(-1);
}

size_t AllocationPeak::bytes() const { return static_cast<size_t>(highest.load()); }

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// The nothrow form skips the limit and returns null on failure instead of throwing.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  void* block = std::malloc(size == 0 ? 1 : size);
  count_new(block);
  return block;
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
