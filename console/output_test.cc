/*
 * Runs writeLine() and writeText() against a StringOutput and checks both the bytes and how they
 * were divided into writes. That output sets no room, so room() returns nullptr and each line is
 * built in the shared line buffer, then handed on by one put().
 */
#include "console/output.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "console/memory_stream.h"

namespace console {
namespace {

TEST(WriteLine, JoinsOperandsWithOneSpaceAndEndsWithLf) {
  struct Case {
    const char* name;
    void (*write)(Output&);
    std::string expected;
  };
  const Case cases[] = {
      {"no operands", [](Output& o) { writeLine(o); }, "\n"},
      {"one text", [](Output& o) { writeLine(o, "Unrecognized command:"); },
       "Unrecognized command:\n"},
      {"texts and numbers", [](Output& o) { writeLine(o, 12, ":", "a", "b"); }, "12 : a b\n"},
      {"empty operands keep their separators",
       [](Output& o) { writeLine(o, "x", "", "", "y", ""); }, "x   y \n"},
      {"negative number", [](Output& o) { writeLine(o, std::int64_t{-7}); }, "-7\n"},
      {"extreme numbers",
       [](Output& o) {
         // The minimum takes a sign and 19 digits, exactly kMaxDigits. The bound here is 20 + 20 +
         // 3 = 43 bytes, and the line fills 41.
         writeLine(o, std::numeric_limits<std::int64_t>::min(),
                   std::numeric_limits<std::int64_t>::max());
       },
       "-9223372036854775808 9223372036854775807\n"},
      {"leading line feed in a text", [](Output& o) { writeLine(o, "\nFinished playing", "s"); },
       "\nFinished playing s\n"},
      {"texts of every short length",
       [](Output& o) {
         writeLine(o, "1", "22", "333", "4444", "55555", "666666", "7777777", "88888888",
                   "999999999", "abcdefghijklmnopq");
       },
       "1 22 333 4444 55555 666666 7777777 88888888 999999999 abcdefghijklmnopq\n"},
      {"bytes kept", [](Output& o) { writeLine(o, std::string("a\0b\xff", 4)); },
       std::string("a\0b\xff\n", 5)},
  };
  for (const Case& c : cases) {
    StringOutput out;
    c.write(out);
    // The text alone would also match if the line came out in pieces; the count is what proves a
    // single write.
    ASSERT_EQ(out.puts().size(), 1u) << c.name;
    EXPECT_EQ(out.text(), c.expected) << c.name;
  }
}

TEST(WriteLine, LongLineIsStillOneWriteAndLaterLinesAreUnaffected) {
  StringOutput out;
  const std::string big(3 << 20, 'x');
  writeLine(out, "a", big);
  // The long line's bound is over 64 KiB, so its buffer was released after the put() and this line
  // has to allocate again, from capacity 0.
  writeLine(out, "b");
  ASSERT_EQ(out.puts().size(), 2u);
  EXPECT_EQ(out.puts()[0], "a " + big + "\n");
  EXPECT_EQ(out.puts()[1], "b\n");
}

TEST(WriteText, WritesExactlyTheTextInOnePiece) {
  StringOutput out;
  writeText(out, "Enter command-> ");
  writeText(out, ".");
  ASSERT_EQ(out.puts().size(), 2u);
  EXPECT_EQ(out.text(), "Enter command-> .");
}

}  // namespace
}  // namespace console
