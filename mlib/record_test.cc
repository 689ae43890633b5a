#include "mlib/record.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace mlib {
namespace {

// Lengths on both sides of the step from one-byte to eight-byte lengths, and
// far past it, in every field.
TEST(Record, KeepsItsFieldsAndKnowsItsSize) {
  for (std::size_t length : {0, 1, 127, 255, 256, 257, 70000}) {
    for (int field = 0; field < 5; ++field) {
      std::string text[5] = {"7", "song", "artist", "/music/song", "MP3"};
      text[field] = std::string(length, static_cast<char>('a' + field));
      const MusicEntryView music(text[0], text[1], text[2], text[3], text[4]);
      const std::size_t size = Record::sizeFor(music);
      const auto bytes = std::make_unique<std::max_align_t[]>(size / sizeof(std::max_align_t) + 1);
      const Record* record = Record::write(bytes.get(), music);
      EXPECT_EQ(record->fields().copy(), music.copy()) << length << " bytes in field " << field;
      EXPECT_EQ(record->size(), size) << length << " bytes in field " << field;
    }
  }
}

}  // namespace
}  // namespace mlib
