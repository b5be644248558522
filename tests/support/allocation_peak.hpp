// SPDX-License-Identifier: MIT
#pragma once
// The most memory that operator new held at once while a measure lived, over
// what it held when the measure began: how much a piece of code needs, told
// exactly and the same on every run. Every allocation of the test program
// goes through the counting operator new of allocation_peak.cpp; it counts
// only while a measure lives, one at a time.
#include <cstddef>

class AllocationPeak {
 public:
  AllocationPeak();
  ~AllocationPeak();
  AllocationPeak(const AllocationPeak&) = delete;
  AllocationPeak& operator=(const AllocationPeak&) = delete;
  // Bytes, as the allocator gave them (each block as large as it really is).
  size_t bytes() const;
};

// While it lives, operator new refuses a block (throws std::bad_alloc) that
// would take what is held past `bytes` over what was held when it began, as
// on a machine whose memory has run out. It counts as a measure does, and
// not while one lives.
class AllocationLimit {
 public:
  explicit AllocationLimit(size_t bytes);
  ~AllocationLimit();
  AllocationLimit(const AllocationLimit&) = delete;
  AllocationLimit& operator=(const AllocationLimit&) = delete;
};
