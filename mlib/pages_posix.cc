/*
 * Rounds a byte range inward to page boundaries and prefaults what remains through one madvise,
 * whose result is ignored.
 */
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "mlib/pages.h"

namespace mlib {

void populatePages(void* at, std::size_t size) noexcept {
#ifdef MADV_POPULATE_WRITE
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(at);
  const std::uintptr_t first = (begin + page - 1) / page * page;
  const std::uintptr_t end = (begin + size) / page * page;
  // With 4096-byte pages, 100 bytes at 5000 give first 8192 and end 4096; unchecked, the unsigned
  // length would wrap.
  if (first < end) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
  (void)at;
  (void)size;
#endif
}

}  // namespace mlib
