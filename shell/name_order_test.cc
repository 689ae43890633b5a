/*
 * Drives NameOrder, a plain list of names and a library through the same random adds and removals,
 * and compares prefix lookups between them. The list tells which name comes first; the library,
 * searched without the order, tells what to suggest. All three must change in step, or later
 * comparisons mean nothing.
 */
#include "shell/name_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "mlib/manager.h"
#include "shell/line_marks.h"

namespace shell {
namespace {

// The plain twin: the names as a list, searched from the front.
std::optional<std::string> firstOf(const std::vector<std::string>& names, std::string_view prefix) {
  std::optional<std::string> best;
  for (const std::string& name : names) {
    // An empty prefix matches every name, so the smallest of all is the answer then.
    if (std::string_view(name).starts_with(prefix) && (!best || name < *best)) best = name;
  }
  return best;
}

std::string randomName(std::mt19937& random) {
  static const std::string kPieces[] = {"a", "b", "ab", "Ti", "me", "\xC3\xA9", "\xE6\x97\xA5", "", " "};
  std::string name;
  // A draw of 3 joins four pieces and a draw of 0 takes one, which may be the empty piece, so
  // empty names and prefixes occur too.
  for (int n = static_cast<int>(random() % 4); n >= 0; --n) name += kPieces[random() % std::size(kPieces)];
  return name;
}

TEST(NameOrder, FindsTheFirstNameWithAPrefixAsAScanOfTheLibraryDoes) {
  for (unsigned seed = 1; seed <= 10; ++seed) {
    std::mt19937 random(seed);
    NameOrder order;
    std::vector<std::string> names;  // the library's, in its order
    mlib::MusicManager lib = mlib::NewMusicManager();
    for (int step = 0; step < 2000; ++step) {
      const auto what = random() % 10;
      if (what < 5) {
        const std::string name = randomName(random);
        order.add(name);
        names.push_back(name);
        lib.Add(mlib::MusicEntry{"1", name, "a", "s", "MP3"});
      } else if (what < 7 && !names.empty()) {
        const std::size_t at = random() % names.size();
        // Goes before the erase, which would leave another name, or none, at this position.
        order.remove(names[at]);
        names.erase(names.begin() + static_cast<std::ptrdiff_t>(at));
        lib.Remove(static_cast<std::int64_t>(at));
      } else {
        const std::string prefix = randomName(random);
        const std::optional<std::string_view> got = order.first(prefix);
        const std::optional<std::string> want = firstOf(names, prefix);
        ASSERT_EQ(got.has_value(), want.has_value()) << "seed " << seed << ", step " << step;
        if (got) {
          ASSERT_EQ(*got, *want) << "seed " << seed << ", step " << step;
        }
        // And the suggestion of a name after "play ", as Tab's walk of the
        // library finds it.
        const std::string typed = "play " + prefix;
        ASSERT_EQ(firstCompletion(typed, lib, &order), firstCompletion(typed, lib))
            << "seed " << seed << ", step " << step << ", typed " << typed;
      }
    }
  }
}

}  // namespace
}  // namespace shell
