#pragma once

#include <cstddef>

namespace sr::testing {

/// Heap allocations made through the global allocation functions since the
/// test binary started: the binary replaces them (AllocationCounter.cpp) with
/// ones that count and otherwise behave like the standard ones. Tests read the
/// count before and after the code they check.
std::size_t AllocationCount();

/// Counts one allocation made past the global functions (Bullet's allocator hook).
void CountAllocation();

}  // namespace sr::testing
