#include "mlib/pages.h"

namespace mlib {

// Windows has no call that makes private pages present for writing: each
// comes at its first write.
void populatePages(void*, std::size_t) noexcept {}

}  // namespace mlib
