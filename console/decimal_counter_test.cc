#include "console/decimal_counter.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <string>

namespace console {
namespace {

std::string decimal(std::int64_t n) {
  char text[20];
  return std::string(text, std::to_chars(text, text + sizeof text, n).ptr);
}

// Against std::to_chars, step by step, from starts on both sides of each
// carry that lengthens the text, up to the last count it may reach.
TEST(DecimalCounter, ItsTextIsTheDecimalOfItsCountAtEveryStep) {
  const std::int64_t starts[] = {0,
                                 1,
                                 8,
                                 95,
                                 990,
                                 99'985,
                                 999'999'990,
                                 123'456'789'012,
                                 999'999'999'999'999'990,
                                 INT64_MAX - 20};
  for (const std::int64_t start : starts) {
    DecimalCounter counter(start);
    for (std::int64_t n = start;; ++n) {
      ASSERT_EQ(counter.value(), n);
      ASSERT_EQ(counter.text(), decimal(n)) << "from " << start;
      if (n == INT64_MAX || n - start == 20'000) break;
      counter.increment();
    }
  }
}

TEST(DecimalCounter, ACopyCountsOnByItself) {
  DecimalCounter counter(99);
  DecimalCounter next = counter;
  next.increment();
  EXPECT_EQ(counter.text(), "99");
  EXPECT_EQ(next.text(), "100");
}

}  // namespace
}  // namespace console
