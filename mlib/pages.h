#pragma once

#include <cstddef>

namespace mlib {

// Has the system give the pages that lie wholly within the `size` bytes at
// `at` their memory now, as the first write into each would, in one call
// instead of one page fault a page; the bytes stay as they were. Where the
// system has no such call, or refuses it (Linux before 5.14, a limit on
// memory), does nothing: the pages then come at their first writes. Costs
// the system's work for the pages not yet there; never throws.
void populatePages(void* at, std::size_t size) noexcept;

}  // namespace mlib
