/*
 * Checks complete() on a small library: each row gives a typed text, and both the inserted text
 * and the listed candidates must match.
 */
#include "main/completion.h"

#include <gtest/gtest.h>

#include "mlib/manager.h"

namespace jukebox {
namespace {

TEST(Complete, CompletesTheWordBeingTyped) {
  // Each row: the text before the cursor, what Tab inserts, what it lists.
  mlib::MusicManager lib = mlib::NewMusicManager();
  // song1 is added twice so that a listing has to show it once; the empty name fits only where
  // nothing of the name is typed.
  for (const char* name : {"song1", "song2", "song1", "solo", "other", ""})
    lib.Add(mlib::MusicEntry{"1", name, "a", "s", "MP3"});
  // After "play son" the names share "song", so "g" is inserted; after "play so", solo cuts the
  // shared part to "so" and nothing is.
  struct Case {
    std::string_view typed;
    Completion completion;
  } cases[] = {
      {"", {"", {"lib", "play"}}},
      {"p", {"lay ", {}}},
      {"pl", {"ay ", {}}},
      {"li", {"b ", {}}},
      {"lib", {" ", {}}},
      {"x", {}},
      {"lib ", {"", {"list", "add", "remove"}}},
      {"lib l", {"ist ", {}}},
      {"lib r", {"emove ", {}}},
      {"lib list ", {}},
      {"play so", {"", {"song1", "song2", "solo"}}},
      {"play son", {"g", {"song1", "song2"}}},
      {"play song2", {"", {}}},
      {"play song2x", {}},
      {"play o", {"ther", {}}},
      {"play ", {"", {"song1", "song2", "solo", "other", ""}}},
      {"play song1 ", {}},
      {"lib add a b ", {}},
      {"lib add a b c ", {"", {"MP3", "WMA"}}},
      {"lib add a b c M", {"P3", {}}},
      {"lib add a b c W", {"MA", {}}},
      {"lib add a b c d ", {}},
      {"lib add a b c d e ", {}},
      {"lib add  b c ", {"", {"MP3", "WMA"}}},  // an empty name is a word too
      {"LIB a", {}},
  };
  for (const Case& c : cases) {
    // The typed text is printed because the loop goes on after a failing row.
    EXPECT_EQ(complete(c.typed, lib), c.completion) << "'" << c.typed << "'";
  }
}

}  // namespace
}  // namespace jukebox
