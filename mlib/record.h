#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mlib/music_entry.h"

namespace mlib {

// An entry as the library stores it, in one range of bytes: this header, then
// the lengths of the Id, Name, Artist, Source and Type, then their bytes in
// that order, from `stored` on (past the end of the struct). A length takes
// one byte when every field is under 256 bytes, as nearly all are, and eight
// bytes (`wide`) otherwise: about 35 bytes an entry less than eight-byte
// lengths, and a record's lengths read without a test per field.
//
// A record is written once and its fields never change; only the header's
// `nextSameName` and `removed` do.
struct Record {
  Record* nextSameName = nullptr;  // the next entry of the same Name, in a ring (see NameIndex)
  bool removed = false;            // the entry left the list while names were indexed
  bool wide = false;               // the lengths take eight bytes each
  unsigned char stored[6];         // where the lengths begin, in the header's last word

  // The bytes a record of `music` takes, this header included.
  static std::size_t sizeFor(const MusicEntryView& music);

  // Writes a record of `music` at `at`, which holds sizeFor(music) bytes
  // aligned for a Record. `music` must not view the bytes at `at`.
  static Record* write(void* at, const MusicEntryView& music);

  // Takes the record out of its chain of names and marks it not removed, as
  // a record that was just written (once it moved, when the index that
  // linked it is gone).
  void unlink() {
    nextSameName = nullptr;
    removed = false;
  }

  // The stored fields; they view this record's bytes.
  MusicEntryView fields() const;

  // The bytes this record takes: sizeFor() of its fields.
  std::size_t size() const;
};

}  // namespace mlib
