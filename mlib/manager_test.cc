#include "mlib/manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace mlib {
namespace {

MusicEntry entry(const std::string& name, const std::string& id = "1") {
  return {id, name, "artist of " + name, "/music/" + name + ".mp3", "MP3"};
}

std::vector<std::string> namesOf(const MusicManager& lib) {
  std::vector<std::string> names;
  for (std::int64_t i = 0; i < lib.Len(); ++i) names.emplace_back(lib.Get(i)->Name);
  return names;
}

// A library holding P, Q and R at positions 0, 1 and 2.
class ThreeEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"P", "Q", "R"}) lib.Add(entry(name));
  }
  MusicManager lib = NewMusicManager();
};

TEST(MusicManager, NewLibraryIsEmpty) {
  MusicManager lib = NewMusicManager();
  EXPECT_EQ(lib.Len(), 0);
  EXPECT_FALSE(lib.Get(0).has_value());
  EXPECT_FALSE(lib.Find("").has_value());
  lib.Remove(0);
  EXPECT_EQ(lib.Len(), 0);
}

TEST(MusicManager, GetGivesEveryFieldBackExactly) {
  MusicManager lib = NewMusicManager();
  const MusicEntry odd{"7", std::string("n\0m", 3), "", "\xff\xfe", "a\tb\r"};
  const MusicEntry big{"8", std::string(300, 'n'), std::string(70000, 'a'), "s", "WMA"};
  lib.Add(odd);
  lib.Add(big);
  ASSERT_EQ(lib.Len(), 2);
  EXPECT_EQ(lib.Get(0)->copy(), odd);
  EXPECT_EQ(lib.Get(1)->copy(), big);
}

std::string joined(const MusicEntry& e) {
  return e.Name + " " + e.Artist + " " + e.Source + " " + e.Type;
}

TEST(MusicManager, SummaryJoinsTheFourFieldsWithSpaces) {
  // Fields that lie apart, and fields that lie one byte apart in one buffer
  // (as a split command line holds them), whatever that byte is.
  const std::string line = "n1 a1 s1 t1|n2\ta2\ts2\tt2|n3 a3  t3";
  auto at = [&line](std::size_t from, std::size_t size) {
    return std::string_view(line).substr(from, size);
  };
  MusicManager lib = NewMusicManager();
  const std::vector<MusicEntry> apart = {
      entry("song"),
      {"2", "a b", " ", "", "x y z"},
      {"3", "", "", "", ""},
      {std::string(200, '9'), std::string(130, 'n'), "a", std::string(70000, 's'), "WMA"},
  };
  for (const MusicEntry& e : apart) lib.Add(e);
  lib.Add(MusicEntryView("4", at(0, 2), at(3, 2), at(6, 2), at(9, 2)));
  lib.Add(MusicEntryView("5", at(12, 2), at(15, 2), at(18, 2), at(21, 2)));
  lib.Add(MusicEntryView("6", at(24, 2), at(27, 2), at(30, 0), at(31, 2)));
  lib.Add(*lib.Get(1));  // viewed from the library itself
  const std::vector<MusicEntry> expected = {
      apart[0],
      apart[1],
      apart[2],
      apart[3],
      {"4", "n1", "a1", "s1", "t1"},
      {"5", "n2", "a2", "s2", "t2"},
      {"6", "n3", "a3", "", "t3"},
      apart[1],
  };
  ASSERT_EQ(lib.Len(), static_cast<std::int64_t>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto index = static_cast<std::int64_t>(i);
    EXPECT_EQ(lib.Get(index)->copy(), expected[i]) << i;
    EXPECT_EQ(lib.Summary(index), joined(expected[i])) << i;
  }
  EXPECT_FALSE(lib.Summary(-1).has_value());
  EXPECT_FALSE(lib.Summary(lib.Len()).has_value());
}

TEST(MusicManager, FieldsOfEveryShortLengthComeBackExactly) {
  // Each length from 0 to 80, in fields that lie apart and in fields that lie
  // one byte apart, so that every size of copy is used, the summary's too.
  auto text = [](std::size_t n, char first) {
    std::string s(n, ' ');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(first + i % 23);
    return s;
  };
  MusicManager lib = NewMusicManager();
  std::vector<MusicEntry> expected;
  for (std::size_t n = 0; n <= 80; ++n) {
    const MusicEntry e{text(n % 20, '0'), text(n, 'A'), text(80 - n, 'a'), text(n / 2, 'K'),
                       text(n % 7, 'k')};
    lib.Add(e);
    const std::string line = e.Name + "|" + e.Artist + "|" + e.Source + "|" + e.Type;
    const std::string_view v(line);
    std::size_t at = 0;
    auto next = [&](std::size_t size) {
      std::string_view field = v.substr(at, size);
      at += size + 1;
      return field;
    };
    const std::string_view name = next(e.Name.size()), artist = next(e.Artist.size()),
                           source = next(e.Source.size()), type = next(e.Type.size());
    lib.Add(MusicEntryView(e.Id, name, artist, source, type));
    expected.push_back(e);
    expected.push_back(e);
  }
  ASSERT_EQ(lib.Len(), static_cast<std::int64_t>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto index = static_cast<std::int64_t>(i);
    EXPECT_EQ(lib.Get(index)->copy(), expected[i]) << i;
    EXPECT_EQ(lib.Summary(index), joined(expected[i])) << i;
  }
}

TEST_F(ThreeEntries, GetOutsideTheListGivesNoEntry) {
  for (std::int64_t index : {std::int64_t{-1}, std::int64_t{3}, INT64_MIN, INT64_MAX}) {
    EXPECT_FALSE(lib.Get(index).has_value()) << index;
  }
  EXPECT_EQ(lib.Get(2)->Name, "R");
}

TEST_F(ThreeEntries, RemoveShiftsLaterEntriesDownInOrder) {
  lib.Add(entry("S"));
  lib.Remove(1);
  EXPECT_EQ(namesOf(lib), (std::vector<std::string>{"P", "R", "S"}));
  lib.Remove(0);
  EXPECT_EQ(namesOf(lib), (std::vector<std::string>{"R", "S"}));
  lib.Remove(1);
  EXPECT_EQ(namesOf(lib), (std::vector<std::string>{"R"}));
}

TEST_F(ThreeEntries, RemoveOfAPositionOutsideTheListChangesNothing) {
  for (std::int64_t index : {std::int64_t{-1}, std::int64_t{3}, INT64_MIN, INT64_MAX}) {
    lib.Remove(index);
    EXPECT_EQ(namesOf(lib), (std::vector<std::string>{"P", "Q", "R"})) << index;
  }
}

TEST_F(ThreeEntries, FindIsExact) {
  struct Case {
    std::string name;
    bool found;
  } cases[] = {{"Q", true}, {"q", false}, {" Q", false}, {"Q ", false}, {"", false}, {"PQ", false}};
  for (const Case& c : cases) {
    std::optional<MusicEntry> found = lib.Find(c.name);
    ASSERT_EQ(found.has_value(), c.found) << "'" << c.name << "'";
    if (found) {
      EXPECT_EQ(*found, entry(c.name));
    }
  }
}

TEST(MusicManager, FindGivesTheLowestPositionOfSharedName) {
  MusicManager lib = NewMusicManager();
  lib.Add(entry("other", "1"));
  lib.Add(entry("twin", "2"));
  lib.Add(entry("twin", "3"));
  EXPECT_EQ(lib.Find("twin")->Id, "2");
  lib.Remove(1);
  EXPECT_EQ(lib.Find("twin")->Id, "3");
}

TEST(MusicManager, FindReachesEveryPositionOfALargeLibrary) {
  // Names of every length from 1 to 80 bytes, many of them alike but for one
  // byte, at positions far into the list.
  MusicManager lib = NewMusicManager();
  auto nameAt = [](int i) {
    std::string name(static_cast<std::size_t>(i % 80 + 1), 'x');
    name[static_cast<std::size_t>(i) % name.size()] = static_cast<char>('A' + i / 80);
    return name;
  };
  constexpr int kEntries = 300;
  for (int i = 0; i < kEntries; ++i) lib.Add(entry(nameAt(i), std::to_string(i)));
  lib.Add(entry(nameAt(250), "again"));
  for (int i = 0; i < kEntries; ++i) {
    std::optional<MusicEntry> found = lib.Find(nameAt(i));
    ASSERT_TRUE(found.has_value()) << i;
    EXPECT_EQ(found->Id, std::to_string(i));
    std::string other = nameAt(i);
    other.back() = '#';  // no name holds a '#'
    EXPECT_FALSE(lib.Find(other).has_value()) << i;
  }
}

TEST(MusicManager, FindAgreesWithAPlainListThroughAddsAndRemoves) {
  // Finds, adds and removes interleaved, so that removals fall both among the
  // entries a Find has already hashed and among those added since.
  MusicManager lib = NewMusicManager();
  std::vector<std::string> model;  // the names, in order
  std::minstd_rand random(7);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const std::vector<std::string> names = {"a", "bb", "ccc", "dddd", "a name of 20 bytes..", ""};
  for (int step = 0; step < 3000; ++step) {
    const std::string& name = names[pick(names.size())];
    switch (pick(4)) {
      case 0:
      case 1:
        lib.Add(entry(name, std::to_string(step)));
        model.push_back(name);
        break;
      case 2:
        if (!model.empty()) {
          const std::size_t at = pick(model.size());
          lib.Remove(static_cast<std::int64_t>(at));
          model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
        }
        break;
      default: {
        std::optional<MusicEntry> found = lib.Find(name);
        auto expected = std::find(model.begin(), model.end(), name);
        ASSERT_EQ(found.has_value(), expected != model.end()) << step;
        if (found) {
          EXPECT_EQ(*found, lib.Get(expected - model.begin())->copy()) << step;
        }
      }
    }
  }
  EXPECT_EQ(namesOf(lib), model);
}

TEST(MusicManager, EmptyNameIsFoundByEmptyName) {
  MusicManager lib = NewMusicManager();
  lib.Add(entry("a"));
  lib.Add(entry(""));
  ASSERT_TRUE(lib.Find("").has_value());
  EXPECT_EQ(lib.Find("")->Source, "/music/.mp3");
}

TEST(MusicManager, StoredEntriesAreCopies) {
  MusicManager lib = NewMusicManager();
  MusicEntry added = entry("song");
  lib.Add(added);
  added.Name = "changed";
  added.Source.assign(100, 'z');
  MusicEntry found = *lib.Find("song");
  found.Type = "WMA";
  EXPECT_EQ(lib.Get(0)->copy(), entry("song"));
  EXPECT_FALSE(lib.Find("changed").has_value());
}

TEST(MusicManager, AddOfAnEntryViewedFromTheSameLibrary) {
  MusicManager lib = NewMusicManager();
  lib.Add(entry("first"));
  for (int i = 0; i < 100; ++i) lib.Add(*lib.Get(i));  // the list grows meanwhile
  ASSERT_EQ(lib.Len(), 101);
  EXPECT_EQ(lib.Get(100)->copy(), entry("first"));
}

TEST(MusicManager, EntriesSurviveTheRemovalOfMostOthers) {
  // Enough bytes that removing most entries makes the library repack the rest.
  MusicManager lib = NewMusicManager();
  const std::string big(1000, 'b');
  for (int i = 0; i < 6000; ++i)
    lib.Add(MusicEntry{std::to_string(i), "n" + std::to_string(i), big, "/s", "MP3"});
  for (int i = 0; i < 5990; ++i) lib.Remove(i % 2 == 0 ? 0 : lib.Len() - 1);
  ASSERT_EQ(lib.Len(), 10);
  for (std::int64_t i = 0; i < lib.Len(); ++i) {
    const std::string n = std::to_string(2995 + i);
    EXPECT_EQ(lib.Get(i)->copy(), (MusicEntry{n, "n" + n, big, "/s", "MP3"})) << i;
    EXPECT_EQ(lib.Summary(i), "n" + n + " " + big + " /s MP3") << i;
  }
  EXPECT_EQ(lib.Find("n3000")->Id, "3000");
  lib.Add(entry("after"));
  EXPECT_EQ(lib.Get(10)->Name, "after");
}

}  // namespace
}  // namespace mlib
