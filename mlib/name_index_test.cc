#include "mlib/name_index.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "mlib/arena.h"

namespace mlib {
namespace {

// Every name of one length has the same hash: every lookup then meets cells
// of other names with its own hash, and long runs of full cells.
struct LengthHash {
  std::size_t operator()(std::string_view name) const noexcept { return name.size(); }
};

// Records for an index to point at, kept in an arena as the library keeps them.
class Records {
 public:
  Record* add(const std::string& name) {
    const MusicEntryView music("id", name, "artist", "source", "MP3");
    Record* record = Record::write(arena_.allocate(Record::sizeFor(music)).at, music);
    all.push_back(record);
    return record;
  }
  std::vector<Record*> all;  // in order of addition

 private:
  Arena arena_;
};

// The plain twin of first(): the first record of that name not removed.
const Record* firstByScan(const std::vector<Record*>& all, std::string_view name) {
  for (const Record* r : all) {
    if (!r->removed && r->fields().Name == name) return r;
  }
  return nullptr;
}

template <class Hash>
void agreeWithAScan(std::size_t nameCount, int steps, std::uint32_t seed) {
  std::minstd_rand random(seed);
  auto below = [&](std::size_t n) { return static_cast<std::uint32_t>(random() % n); };
  auto nameOf = [](std::uint32_t n) { return "n" + std::to_string(n); };
  NameIndex<Hash> index;
  Records records;
  for (int step = 0; step < steps; ++step) {
    SCOPED_TRACE(step);
    switch (random() % 4) {
      case 0:
      case 1: {
        index.reserve(random() % 8 == 0 ? 100 : 1);
        index.insert(records.add(nameOf(below(nameCount))));
        break;
      }
      case 2:
        if (!records.all.empty()) records.all[random() % records.all.size()]->removed = true;
        break;
      default: {
        // Names that were added, and names of the same lengths that never were.
        const std::string name =
            random() % 2 ? nameOf(below(nameCount)) : "m" + std::to_string(below(nameCount));
        ASSERT_EQ(index.first(name), firstByScan(records.all, name)) << name;
      }
    }
  }
  std::set<std::string_view> names;
  for (const Record* r : records.all) names.insert(r->fields().Name);
  for (std::string_view name : names) {
    ASSERT_EQ(index.first(name), firstByScan(records.all, name)) << name;
  }
  EXPECT_EQ(index.names(), names.size());
}

TEST(NameIndex, AgreesWithAScanOfTheRecords) {
  agreeWithAScan<std::hash<std::string_view>>(5, 20000, 1);      // long chains
  agreeWithAScan<std::hash<std::string_view>>(20000, 20000, 2);  // mostly one record a name
  agreeWithAScan<LengthHash>(300, 20000, 3);                     // hashes shared by names
  agreeWithAScan<LengthHash>(100000, 6000, 4);                   // long runs of full cells
}

TEST(NameIndex, NameWhoseRecordsAreAllRemovedTakesNewOnes) {
  NameIndex<> index;
  Records records;
  index.reserve(3);
  Record* a = records.add("a");
  Record* b = records.add("a");
  index.insert(a);
  index.insert(b);
  a->removed = b->removed = true;
  EXPECT_EQ(index.first("a"), nullptr);
  Record* c = records.add("a");
  index.insert(c);
  EXPECT_EQ(index.first("a"), c);
  EXPECT_EQ(index.names(), 1u);
  index.clear();
  EXPECT_EQ(index.first("a"), nullptr);
  EXPECT_EQ(index.names(), 0u);
}

TEST(NameIndex, FirstDropsTheRemovedRecordsItPasses) {
  // Which of four records of one name are removed before first() is asked:
  // after it, the ring leads from the last record straight to the record
  // found (to itself when all are removed), so no removed record it passed
  // is read again.
  struct Case {
    const char* removed;  // a character a record: 'x' removed
    int found;            // the record first() gives, or -1
  } cases[] = {{"....", 0}, {"x...", 1}, {"xx..", 2}, {"xxx.", 3}, {"xxxx", -1},
               {".x.x", 0}, {"x.xx", 1}, {"xx.x", 2}, {"...x", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removed);
    NameIndex<> index;
    Records records;
    index.reserve(1);
    for (int i = 0; i < 4; ++i) index.insert(records.add("a"));
    for (int i = 0; i < 4; ++i) records.all[i]->removed = c.removed[i] == 'x';
    Record* const last = records.all[3];
    Record* const expected = c.found < 0 ? nullptr : records.all[c.found];
    ASSERT_EQ(index.first("a"), expected);
    EXPECT_EQ(last->nextSameName, expected != nullptr ? expected : last);
    EXPECT_EQ(index.first("a"), expected);
    // A record added after is found when all before it are removed.
    Record* const later = records.add("a");
    index.insert(later);
    EXPECT_EQ(index.first("a"), expected != nullptr ? expected : later);
    EXPECT_EQ(later->nextSameName, expected != nullptr ? expected : later);
  }
}

}  // namespace
}  // namespace mlib
