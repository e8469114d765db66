// Counts every heap allocation of the program it is linked into, at the
// allocator itself (malloc, calloc, realloc, the aligned allocations and
// every form of operator new that ends in them): link it only into
// programs that want to see that a headless race allocates nothing.
#pragma once

#include <cstdint>

namespace torvale::testing {

// Allocations made so far, of any size and by any thread.
std::uint64_t AllocationCount();

// False when the allocator would not take the counter (a sanitizer that
// refused its hook): the count then stays 0, and says nothing.
bool AllocationCounterWorks();

}  // namespace torvale::testing
