/*
 * Checks the marks and the suggested completion against small libraries built in each test. Marks
 * are compared as text, with brackets drawn around the marked words, so a wrong range shows up as
 * a misplaced bracket. The completion cases compare only the text still to be typed.
 */
#include "shell/line_marks.h"

#include <gtest/gtest.h>

#include <string>

#include "mlib/manager.h"

namespace shell {
namespace {

// The marks as the line with each marked word in brackets: [red] or {yellow}.
std::string shown(std::string_view line, bool entered, mlib::MusicManager& lib) {
  // Copies the unmarked text between marks as it stands, which relies on the marks being in order
  // and not overlapping. The range [4, 8) in "lib lust" gives "lib [lust]".
  std::string out;
  std::size_t at = 0;
  for (const Marked& m : markLine(line, entered, lib)) {
    out.append(line.substr(at, m.from - at));
    const bool red = m.mark == Mark::Unknown;
    out += red ? "[" : "{";
    out.append(line.substr(m.from, m.to - m.from));
    out += red ? "]" : "}";
    at = m.to;
  }
  out.append(line.substr(at));
  return out;
}

// Several lines differ only in being entered or in a space at the end, to pin down when a word
// counts as complete: "play Ti" passes while typed and is marked once entered.
TEST(MarkLine, MarksWhatWillNotDoWhatItSeemsTo) {
  mlib::MusicManager lib = mlib::NewMusicManager();
  lib.Add(mlib::MusicEntry{"1", "Time", "a", "s", "MP3"});
  // With two entries, positions 0 and 1 exist and 2 does not. The type "ogg" is stored here, yet
  // is still marked as unplayable below.
  lib.Add(mlib::MusicEntry{"2", "other", "b", "t", "ogg"});
  struct Case {
    std::string_view line;
    bool entered;
    std::string_view shown;
  } cases[] = {
      {"pl", false, "pl"},
      {"plya", false, "[plya]"},
      {"pla", true, "[pla]"},
      {"pla y", false, "[pla] y"},
      {"play Ti", false, "play Ti"},
      {"play Ti", true, "play [Ti]"},
      {"play Tiem ", false, "play [Tiem] "},
      {"play Time", true, "play Time"},
      {"play other x", false, "play other x"},
      {"lib li", false, "lib li"},
      {"lib lust", false, "lib [lust]"},
      {"lib lis", true, "lib [lis]"},
      {"lib list", true, "lib list"},
      {"lib remove 1", true, "lib remove 1"},
      {"lib remove 2", true, "lib remove [2]"},
      {"lib remove -1 ", false, "lib remove [-1] "},
      {"lib remove x", true, "lib remove [x]"},
      {"lib remove 2", false, "lib remove 2"},
      {"lib add n a s ogg", true, "lib add n a s {ogg}"},
      {"lib add n a s MP3", true, "lib add n a s MP3"},
      {"lib add n a s WMA ", false, "lib add n a s WMA "},
      {"lib add n a s mp3", false, "lib add n a s mp3"},
      {"LIB list", false, "[LIB] list"},
      {" play", false, " play"},
      {"", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + (c.entered ? ", entered" : ""));
    EXPECT_EQ(shown(c.line, c.entered, lib), c.shown);
  }
}

// No index of names is passed, so names come from the library by way of complete(). Time is added
// before Tide, but "play Ti" expects "de" because candidates are sorted. "play" expects nothing,
// as the space Tab would add is dropped.
TEST(FirstCompletion, IsTheFirstWordTabWouldList) {
  mlib::MusicManager lib = mlib::NewMusicManager();
  for (const char* name : {"Time", "Tide", "song"})
    lib.Add(mlib::MusicEntry{"1", name, "a", "s", "MP3"});
  struct Case {
    std::string_view typed, rest;
  } cases[] = {
      {"pl", "ay"},       {"p", "lay"},      {"l", "ib"},
      {"lib r", "emove"}, {"play Ti", "de"}, {"play Tim", "e"},
      {"play so", "ng"},  {"play x", ""},    {"lib add n a s M", "P3"},
      {"play", ""},       {"", "lib"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed));
    EXPECT_EQ(firstCompletion(c.typed, lib), c.rest);
  }
}

}  // namespace
}  // namespace shell
