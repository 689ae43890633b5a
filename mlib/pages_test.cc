#include "mlib/pages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace mlib {
namespace {

// Whatever the system does with the pages, every byte keeps its value: of
// memory just made, of memory written before, for ranges that begin and end
// at a page's edge or within a page, and for ranges shorter than a page.
TEST(Pages, PopulatingKeepsEveryByte) {
  constexpr std::size_t kSize = std::size_t{3} << 20;
  struct Case {
    const char* name;
    std::size_t from, size;
  };
  const Case cases[] = {
      {"all", 0, kSize},
      {"from within a page to within another", 1000, kSize - 5000},
      {"within one page", 5000, 100},
      {"none", 4096, 0},
      {"one byte past a page's edge", 4095, 2},
  };
  std::mt19937 random(5);
  for (const bool written : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (written ? ", written before" : ", fresh"));
      // calloc's memory of this size is fresh from the system, none of it
      // written yet.
      const std::unique_ptr<unsigned char, decltype(&std::free)> bytes(
          static_cast<unsigned char*>(std::calloc(kSize, 1)), &std::free);
      ASSERT_NE(bytes, nullptr);
      std::vector<unsigned char> want(kSize);
      if (written) {
        for (unsigned char& b : want) b = static_cast<unsigned char>(random());
        std::memcpy(bytes.get(), want.data(), kSize);
      }
      populatePages(bytes.get() + c.from, c.size);
      ASSERT_EQ(std::memcmp(bytes.get(), want.data(), kSize), 0);
      bytes.get()[c.from + c.size / 2] = 7;  // and the memory can be written
      EXPECT_EQ(bytes.get()[c.from + c.size / 2], 7);
    }
  }
}

}  // namespace
}  // namespace mlib
