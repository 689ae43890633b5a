#include "mlib/page_toucher.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace mlib {
namespace {

// Ranges that begin a page or not, of less than a page, of one and of many,
// each filled with a pattern first: once finished, the toucher wrote a zero
// every 4 KiB from its start and into its last byte, and nothing else.
TEST(PageToucher, WritesAZeroIntoEveryPageOfTheRangeAndNothingElse) {
  const struct {
    std::size_t offset, size;
  } cases[] = {{0, 1},
               {0, 4095},
               {0, 4096},
               {0, 4097},
               {100, 3 * 4096 + 5},
               {4000, 200},
               {16, std::size_t{1} << 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    std::vector<unsigned char> memory(c.offset + c.size + 64, 0xAA);
    unsigned char* const at = memory.data() + c.offset;
    ASSERT_TRUE(PageToucher::start(at, c.size));
    std::vector<unsigned char> other(8192, 0xAA);
    EXPECT_FALSE(PageToucher::start(other.data(), other.size())) << "one range at a time";
    PageToucher::finish(at);
    for (std::size_t i = 0; i < memory.size(); ++i) {
      const bool touched = i >= c.offset && i - c.offset < c.size &&
                           ((i - c.offset) % 4096 == 0 || i == c.offset + c.size - 1);
      ASSERT_EQ(memory[i], touched ? 0 : 0xAA) << i;
    }
    for (unsigned char byte : other) ASSERT_EQ(byte, 0xAA);
  }
}

}  // namespace
}  // namespace mlib
