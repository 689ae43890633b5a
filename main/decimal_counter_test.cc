#include "main/decimal_counter.h"

#include <gtest/gtest.h>

#include <string>

namespace jukebox {
namespace {

TEST(DecimalCounter, CountsInDecimalAcrossEveryCarry) {
  // Beside std::to_string at every step, through carries of up to six digits.
  DecimalCounter id;
  EXPECT_EQ(id.text(), "0");
  for (std::int64_t n = 1; n <= 100500; ++n) {
    id.advance();
    ASSERT_EQ(id.value(), n);
    ASSERT_EQ(id.text(), std::to_string(n));
  }
}

TEST(DecimalCounter, CopyCountsOnItsOwn) {
  DecimalCounter id;
  for (int i = 0; i < 99; ++i) id.advance();
  DecimalCounter next = id;
  next.advance();
  EXPECT_EQ(id.text(), "99");
  EXPECT_EQ(next.text(), "100");
}

}  // namespace
}  // namespace jukebox
