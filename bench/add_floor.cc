// The floor of an added line in instructions: the least work a console built
// of the standard calls can do for `lib add NAME ARTIST SOURCE TYPE`, with
// none of the console's structure around it. Per line: one write of the
// prompt, one memchr for the line's end and one per word, the two command
// words compared, the Id written by std::to_chars, and a record of one-byte
// lengths and one memcpy per field carved from a block, its address pushed to
// a vector. Nothing is listed, found or checked beyond that.
//
// Usage: jukebox_add_floor < script   (adds, then q; status 2 on any other line)
// bench/instructions.sh counts it beside the console.
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

int main() {
  static char buffer[64 * 1024];
  std::size_t begin = 0, end = 0;
  std::vector<std::unique_ptr<char[]>> blocks;
  std::vector<const char*> records;
  char* next = nullptr;
  std::size_t left = 0;
  std::uint64_t id = 0;
  constexpr std::string_view kPrompt = "Enter command-> ";
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  for (;;) {
    if (write(1, kPrompt.data(), kPrompt.size()) != static_cast<ssize_t>(kPrompt.size())) return 1;
    const char* lf;
    while ((lf = static_cast<const char*>(std::memchr(buffer + begin, '\n', end - begin))) ==
           nullptr) {
      std::memmove(buffer, buffer + begin, end - begin);
      end -= begin;
      begin = 0;
      const ssize_t got = read(0, buffer + end, sizeof buffer - end);
      if (got <= 0) return 0;
      end += static_cast<std::size_t>(got);
    }
    const std::string_view line(buffer + begin, static_cast<std::size_t>(lf - (buffer + begin)));
    begin = static_cast<std::size_t>(lf + 1 - buffer);
    if (line.size() == 1 && line[0] == 'q') return 0;

    std::string_view words[6];
    std::size_t count = 0;
    const char* start = line.data();
    const char* const stop = start + line.size();
    for (;;) {
      const auto* space =
          static_cast<const char*>(std::memchr(start, ' ', static_cast<std::size_t>(stop - start)));
      const char* const wordEnd = space == nullptr ? stop : space;
      words[count++] = std::string_view(start, static_cast<std::size_t>(wordEnd - start));
      if (space == nullptr || count == 6) break;
      start = space + 1;
    }
    // Lengths known here let the compiler compare in place, with no call.
    if (count != 6 || words[0].size() != 3 || std::memcmp(words[0].data(), "lib", 3) != 0 ||
        words[1].size() != 3 || std::memcmp(words[1].data(), "add", 3) != 0)
      return 2;

    char digits[20];
    const char* digitsEnd = std::to_chars(digits, digits + sizeof digits, ++id).ptr;
    const std::string_view fields[5] = {
        std::string_view(digits, static_cast<std::size_t>(digitsEnd - digits)), words[2], words[3],
        words[4], words[5]};
    std::size_t size = 16 + 5;  // a header of two words, then a length byte per field
    for (std::string_view field : fields) {
      if (field.size() >= 128) return 2;
      size += field.size();
    }
    size = (size + 7) / 8 * 8;
    if (size > left) {
      blocks.emplace_back(new char[kBlock]);
      next = blocks.back().get();
      left = kBlock;
    }
    char* record = next;
    next += size;
    left -= size;
    char* out = record + 16;
    for (std::string_view field : fields) *out++ = static_cast<char>(field.size());
    for (std::string_view field : fields) {
      std::memcpy(out, field.data(), field.size());
      out += field.size();
    }
    records.push_back(record);
  }
}
