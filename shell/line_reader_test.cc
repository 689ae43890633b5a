/*
 * Runs LineReader over inputs held in memory, one that fails and one that notes the size of each
 * read. Every test goes through readAll, which collects lines until next() returns a status other
 * than Line. The block size varies because it sets where the buffer is refilled, moved and grown,
 * and the lines must not depend on it.
 */
#include "shell/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/memory_stream.h"

namespace shell {
namespace {

struct Read {
  std::vector<std::string> lines;
  LineReader::Status last;
};

Read readAll(console::Input& in, std::size_t blockSize) {
  LineReader reader(in, blockSize);
  Read result;
  std::string_view line;
  while ((result.last = reader.next(line)) == LineReader::Status::Line) {
    // Copied, because the view points into the reader's buffer, which the next call may move or
    // overwrite.
    result.lines.emplace_back(line);
  }
  return result;
}

TEST(LineReader, SplitsAtLfAndDropsOnlyACrDirectlyBeforeIt) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* name;
    std::string input;
    Lines lines;
  } cases[] = {
      {"empty input", "", {}},
      {"one line", "lib list\n", {"lib list"}},
      {"empty lines", "\n\n", {"", ""}},
      {"last line without lf", "a\nb", {"a", "b"}},
      {"crlf", "a\r\nb\r\n", {"a", "b"}},
      {"only one cr is dropped", "a\r\r\n", {"a\r"}},
      {"cr elsewhere stays", "\ra\rb\n\r", {"\ra\rb", "\r"}},
      {"lone cr line", "\r\n", {""}},
      {"nul and high bytes", std::string("x\0\xff\n", 4), {std::string("x\0\xff", 3)}},
  };
  // Block sizes that cut the input at every place, a CR LF pair included.
  for (std::size_t block : {1, 2, 3, 64 * 1024}) {
    for (const Case& c : cases) {
      console::StringInput in(c.input, block);
      Read read = readAll(in, block);
      EXPECT_EQ(read.lines, c.lines) << c.name << ", blocks of " << block;
      EXPECT_EQ(read.last, LineReader::Status::End) << c.name;
    }
  }
}

TEST(LineReader, FindsTheLfAtEveryDistanceFromTheLineStart) {
  // Lines of 0 to 200 bytes, one after another, so that each LF falls at
  // every offset from a line's start and from a block's, and LF-free bytes
  // that look alike (LF plus or minus one) fill the lines.
  std::string input;
  std::vector<std::string> expected;
  for (std::size_t n = 0; n <= 200; ++n) {
    // For n = 4 the bytes are 09 0b 0b 09, then the LF 0a.
    std::string line(n, '\x0b');
    for (std::size_t i = 0; i < n; i += 3) line[i] = '\x09';
    expected.push_back(line);
    input += line + "\n";
  }
  // Blocks of 7 start with a buffer of 14 bytes, which the longer lines force to grow; with the
  // large block size the whole input of 20,301 bytes fits in the first buffer.
  for (std::size_t block : {7, 64 * 1024}) {
    console::StringInput in(input, block);
    EXPECT_EQ(readAll(in, block).lines, expected) << block;
  }
}

TEST(LineReader, LongLinesComeWholeWhateverTheBlockSize) {
  // Holding these 5 MiB takes a buffer of 8 MiB with either block size: 8 KiB doubled ten times,
  // or 128 KiB doubled six times.
  const std::string longLine(5 << 20, 'a');
  const std::string crAtBlockEnd = std::string(4095, 'b') + "\r";
  // The last line has no LF, so it comes out only once a read returns 0.
  const std::string input = longLine + "\r\n" + "q\n" + crAtBlockEnd + "\n" + longLine;
  for (std::size_t block : {4096, 64 * 1024}) {
    console::StringInput in(input, block);
    Read read = readAll(in, block);
    ASSERT_EQ(read.lines.size(), 4u) << block;
    EXPECT_EQ(read.lines[0], longLine);
    EXPECT_EQ(read.lines[1], "q");
    EXPECT_EQ(read.lines[2], std::string(4095, 'b'));
    EXPECT_EQ(read.lines[3], longLine);
  }
}

TEST(LineReader, ReadErrorIsReportedAfterTheLinesBeforeIt) {
  class FailingInput : public console::Input {
   public:
    std::ptrdiff_t read(char* buffer, std::size_t) override {
      // One read holds the line a and the start of b. The first next() returns a; the second finds
      // no LF after b, reads again, gets -1 and returns Error, so b is not handed out.
      if (calls_++ > 0) return -1;
      buffer[0] = 'a';
      buffer[1] = '\n';
      buffer[2] = 'b';
      return 3;
    }

   private:
    int calls_ = 0;
  } in;
  Read read = readAll(in, 16);
  EXPECT_EQ(read.lines, std::vector<std::string>{"a"});
  EXPECT_EQ(read.last, LineReader::Status::Error);
}

TEST(LineReader, ReadsInBlocksOfAtLeastTheBlockSize) {
  class CountingInput : public console::Input {
   public:
    std::ptrdiff_t read(char* buffer, std::size_t capacity) override {
      capacities.push_back(capacity);
      return source.read(buffer, capacity);
    }
    std::vector<std::size_t> capacities;
    console::StringInput source{std::string(100000, 'x') + "\n" + std::string(300, '\n')};
  } in;
  readAll(in, 4096);
  // Without a recorded read the loop below would check nothing and pass.
  ASSERT_FALSE(in.capacities.empty());
  for (std::size_t capacity : in.capacities) EXPECT_GE(capacity, 4096u);
}

}  // namespace
}  // namespace shell
