// Counts every heap allocation of the program it is linked into, through a
// replacement of the global operator new: link it only into programs that
// want to see that a headless race allocates nothing.
#pragma once

#include <cstdint>

namespace torvale::testing {

// Allocations made so far by operator new, of any size.
std::uint64_t AllocationCount();

}  // namespace torvale::testing
