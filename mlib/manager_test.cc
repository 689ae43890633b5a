#include "mlib/manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "testing/reference_library.h"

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

TEST(MusicManager, FieldsOfEveryLengthComeBackExactly) {
  // Each length from 0 to 80, and lengths about where a stored length takes
  // another byte (128, 16384), in fields that lie apart and in fields that
  // lie one byte apart, as a split command line holds them.
  auto text = [](std::size_t n, char first) {
    std::string s(n, ' ');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(first + i % 23);
    return s;
  };
  MusicManager lib = NewMusicManager();
  std::vector<MusicEntry> expected;
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 80; ++n) lengths.push_back(n);
  for (std::size_t n : {127, 128, 129, 16383, 16384, 16385}) lengths.push_back(n);
  for (std::size_t n : lengths) {
    const MusicEntry e{text(n % 20, '0'), text(n, 'A'), text(n <= 80 ? 80 - n : n + 1, 'a'),
                       text(n / 2, 'K'), text(n % 7, 'k')};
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
  }
  EXPECT_EQ(lib.Find("n3000")->Id, "3000");
  lib.Add(entry("after"));
  EXPECT_EQ(lib.Get(10)->Name, "after");
}

TEST(MusicManager, RecordsOfEverySizeSurviveCompaction) {
  // Records small, about where an entry stops holding their size, and large
  // enough for a block of their own, each among fillers; the fillers then
  // removed, so that the records slide down over them, and the library
  // refilled.
  const std::size_t sizes[] = {1, 40, 4000, 4100, 5000, 70000, 300000, 1 << 20};
  MusicManager lib = NewMusicManager();
  reference::Library reference;
  auto add = [&](std::size_t bytes, std::string_view source) {
    const MusicEntry e{"1", "n" + std::to_string(reference.Len()), std::string(bytes, 'a'),
                       std::string(source), "MP3"};
    lib.Add(e);
    reference.Add(e);
  };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    for (std::size_t bytes : sizes) {
      add(bytes, "kept");
      for (int i = 0; i < 250; ++i) add(2000, "filler");
    }
    if (round == 1) {
      // The removals then run with the names indexed.
      ASSERT_TRUE(lib.Find(reference.Get(0)->Name));
    }
    for (std::int64_t i = reference.Len() - 1; i >= 0; --i) {
      if (reference.Get(i)->Source != "filler") continue;
      lib.Remove(i);
      reference.Remove(i);
    }
    ASSERT_EQ(lib.Len(), reference.Len());
    for (std::int64_t i = 0; i < reference.Len(); ++i) {
      ASSERT_EQ(lib.Get(i)->copy(), *reference.Get(i)) << "position " << i;
      const std::string& name = reference.Get(i)->Name;
      ASSERT_EQ(*lib.Find(name), *reference.Find(name)) << name;
    }
  }
}

// How one random sequence of operations is drawn: the weight of each kind of
// operation, how many names there are to share, and how long the fields are.
struct Shape {
  const char* name;
  int steps;
  int add, removeFront, removeAnywhere, removeOutside, get, findPresent, findAbsent;
  std::size_t names;       // distinct names drawn from
  std::size_t fieldBytes;  // the length of an Artist
};

TEST(MusicManager, AgreesWithAPlainVectorThroughLongRandomSequences) {
  const Shape shapes[] = {
      // Grows past many blocks and index sizes, names mostly unique.
      {"growing", 60000, 8, 1, 1, 1, 2, 2, 1, 1000000, 8},
      // Drains from the front, refilled now and then.
      {"removals at the front", 60000, 4, 5, 0, 1, 1, 2, 1, 1000000, 8},
      // Few names, each borne by many entries, found before and after their
      // first entries go.
      {"shared names", 60000, 3, 1, 2, 1, 1, 4, 1, 7, 8},
      // About as many removals as adds, so the library stays small while its
      // removed entries' space is taken back again and again.
      {"kept small", 80000, 5, 2, 3, 1, 1, 2, 1, 50, 3000},
      // The same with records too large for an entry to hold their size (4 KiB
      // and more), so that removals and compactions ask the records.
      {"large records", 20000, 5, 2, 3, 1, 1, 2, 1, 50, 5000},
      // Mostly lookups of a library of a few hundred entries.
      {"lookups", 40000, 2, 0, 1, 1, 4, 4, 4, 300, 20},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    std::mt19937_64 random(std::hash<std::string_view>{}(shape.name));
    auto below = [&](std::int64_t n) {
      return static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(n));
    };
    MusicManager lib = NewMusicManager();
    reference::Library reference;
    const std::vector<int> weights = {shape.add,           shape.removeFront, shape.removeAnywhere,
                                      shape.removeOutside, shape.get,         shape.findPresent,
                                      shape.findAbsent};
    std::discrete_distribution<int> kind(weights.begin(), weights.end());
    auto nameNumber = [&] { return std::to_string(below(static_cast<std::int64_t>(shape.names))); };
    int id = 0;
    for (int step = 0; step < shape.steps; ++step) {
      SCOPED_TRACE(step);
      const int op = kind(random);
      switch (op) {
        case 0: {
          const std::string n = nameNumber();
          const MusicEntry e{std::to_string(++id), "n" + n,
                             std::string(shape.fieldBytes + n.size(), 'a'), "/music/" + n,
                             step % 3 ? "MP3" : "WMA"};
          lib.Add(e);
          reference.Add(e);
          break;
        }
        case 1:
          lib.Remove(0);
          reference.Remove(0);
          break;
        case 2: {
          const std::int64_t at = below(reference.Len() + 1);
          lib.Remove(at);
          reference.Remove(at);
          break;
        }
        case 3: {
          const std::int64_t outside[] = {-1, reference.Len(), reference.Len() + 1, INT64_MIN,
                                          INT64_MAX};
          lib.Remove(outside[below(5)]);
          break;
        }
        case 4: {
          const std::int64_t at = below(reference.Len() + 2) - 1;
          const MusicEntry* expected = reference.Get(at);
          const std::optional<MusicEntryView> got = lib.Get(at);
          ASSERT_EQ(got.has_value(), expected != nullptr) << at;
          if (expected) {
            ASSERT_EQ(got->copy(), *expected) << at;
          }
          break;
        }
        case 5:
        case 6: {
          // A name that some entry bore, or one that none ever did.
          const std::string name = (op == 5 ? "n" : "m") + nameNumber();
          const MusicEntry* expected = reference.Find(name);
          const std::optional<MusicEntry> got = lib.Find(name);
          const std::optional<MusicEntryView> stored = lib.FindStored(name);
          ASSERT_EQ(got.has_value(), expected != nullptr) << name;
          ASSERT_EQ(stored.has_value(), expected != nullptr) << name;
          if (expected) {
            ASSERT_EQ(*got, *expected) << name;
            ASSERT_EQ(stored->copy(), *expected) << name;
          }
          break;
        }
      }
      ASSERT_EQ(lib.Len(), reference.Len());
      if (step % 5000 == 0 || step + 1 == shape.steps) {
        for (std::int64_t i = 0; i < reference.Len(); ++i)
          ASSERT_EQ(lib.Get(i)->copy(), *reference.Get(i)) << "position " << i;
      }
    }
  }
}

TEST(MusicManager, EmptiedLibraryWorksAsNew) {
  // Enough bytes that removing them all makes the library repack its entries
  // more than once, with the name index built before and rebuilt after.
  MusicManager lib = NewMusicManager();
  const std::string big(2000, 'b');
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 3000; ++i)
      lib.Add(MusicEntry{std::to_string(i), "n" + std::to_string(i % 10), big, "/s", "MP3"});
    EXPECT_EQ(lib.Find("n3")->Id, "3");
    while (lib.Len() > 0) lib.Remove(lib.Len() / 2);
    EXPECT_FALSE(lib.Find("n3").has_value());
    EXPECT_FALSE(lib.Get(0).has_value());
  }
  lib.Add(entry("after"));
  EXPECT_EQ(lib.Find("after")->Id, "1");
  EXPECT_EQ(lib.Len(), 1);
}

}  // namespace
}  // namespace mlib
