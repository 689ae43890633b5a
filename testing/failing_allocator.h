#pragma once

// A test build's operator new that can be told to fail: once armed with k,
// the k-th allocation from then on throws std::bad_alloc (the nothrow forms
// return nullptr), and every other allocation succeeds. Link
// testing/failing_allocator.cc into the test program to use it.

#include <cstddef>

namespace failing_allocator {

// Makes the `k`-th allocation from now on fail (k >= 1); 0 disarms.
void failAllocation(std::size_t k);
// Whether the armed failure has happened.
bool failed();

}  // namespace failing_allocator
