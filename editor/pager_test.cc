/*
 * Drives a Pager with scripted keys and compares the exact text it writes. The helper show()
 * builds the whole chain for each run: candidates() makes the words, shell::tabReply() the reply
 * for the typed "play c", and the pager then writes into a string. The result comes back with the
 * console width as the pager left it, so a resize can be checked as well.
 */
#include "editor/pager.h"

#include <gtest/gtest.h>

#include <string>

#include "console/memory_stream.h"
#include "editor/frontend_fixture.h"

namespace editor {
namespace {

using S = fixture::ScriptedFrontend;

// `count` candidates c000, c001, ..., listed for `width` columns.
shell::Completer candidates(std::size_t count) {
  return [count](std::string_view) {
    shell::Completion completion;
    for (std::size_t i = 0; i < count; ++i) {
      // Padded to three digits, 7 giving c007, so that sorting by name keeps the order by number.
      // `count` may be 1000 at most: an i of 1000 has four digits, and 3 - 4 wraps round as a
      // size.
      completion.candidates.push_back("c" + std::string(3 - std::to_string(i).size(), '0') +
                                      std::to_string(i));
    }
    return completion;
  };
}

// Each name's detail: "by" and its number.
class DetailHints final : public Hints {
 public:
  std::string completion(std::string_view) override { return {}; }
  std::vector<Paint> paints(std::string_view, bool) override { return {}; }
  std::string detail(std::string_view, std::string_view word) override {
    // One word among the others has no detail, so that a row with a blank in it gets tested.
    return word == "c001" ? "" : "by " + std::string(word.substr(1));
  }
};

struct Shown {
  Pager::Shown shown;
  std::string written;
  std::size_t width;
};

Shown show(std::size_t count, std::deque<S::Item> keys, std::size_t width = 80,
           Hints* hints = nullptr) {
  S frontend(std::move(keys), width);
  KeyDecoder decoder(frontend.input());
  console::StringOutput out;
  Pager pager(frontend, decoder, out, hints);
  const shell::Completer complete = candidates(count);
  const std::optional<shell::TabReply> reply = shell::tabReply(complete, "play c", width);
  EXPECT_TRUE(reply.has_value());
  std::size_t shownWidth = width;
  const Pager::Shown shown = pager.show(*reply, complete, "play c", shownWidth);
  out.flush();
  return {shown, out.text(), shownWidth};
}

TEST(Pager, ListsAtOnceBelowAHundred) {
  // One below kAskFrom. No keys are scripted, so a question would meet the end of the input and
  // come back as Declined.
  const Shown few = show(99, {});
  EXPECT_EQ(few.shown, Pager::Shown::Listed);
  EXPECT_EQ(few.written, shell::candidateColumns(candidates(99)("").candidates, 80));
}

TEST(Pager, AsksFromAHundredOnAndTakesTheAnswer) {
  const std::string question = "Display all 100 possibilities? (y or n)";
  const std::string listing = shell::candidateColumns(candidates(100)("").candidates, 80);
  struct Case {
    std::string_view name;
    std::string keys;
    Pager::Shown shown;
    std::string written;
  } cases[] = {
      {"y", "y", Pager::Shown::Listed, question + "\n" + listing},
      {"Y", "Y", Pager::Shown::Listed, question + "\n" + listing},
      {"space", " ", Pager::Shown::Listed, question + "\n" + listing},
      {"n", "n", Pager::Shown::Declined, question + "\n"},
      {"N", "N", Pager::Shown::Declined, question + "\n"},
      {"Backspace", "\x7f", Pager::Shown::Declined, question + "\n"},
      {"Ctrl-G", "\x07", Pager::Shown::Declined, question + "\n"},
      {"another key rings, then y", "xq\x1b[Ay", Pager::Shown::Listed,
       question + "\a\a\a\n" + listing},
      {"the end of the input is no", "", Pager::Shown::Declined, question + "\n"},
  };
  // In "xq\x1b[Ay" the escape sequence of Up is decoded as one key, so x, q and Up ring three
  // times, and y then answers the question.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    const Shown got = show(100, {S::bytes(c.keys)});
    EXPECT_EQ(got.shown, c.shown);
    EXPECT_EQ(got.written, c.written);
  }
}

TEST(Pager, CtrlCDropsAndAResizeLaysTheListOutAgain) {
  const Shown interrupted = show(150, {S::interrupt()});
  EXPECT_EQ(interrupted.shown, Pager::Shown::Interrupted);
  EXPECT_EQ(interrupted.written, "Display all 150 possibilities? (y or n)\n^C\n");
  // The resize comes while the question waits: the question is expected once, not written again,
  // and the list in 30 columns though its reply was made for 80.
  const Shown resized = show(150, {S::resize(30), S::bytes("y")});
  EXPECT_EQ(resized.shown, Pager::Shown::Listed);
  EXPECT_EQ(resized.width, 30u);
  EXPECT_EQ(resized.written, "Display all 150 possibilities? (y or n)\n" +
                                 shell::candidateColumns(candidates(150)("").candidates, 30));
}

TEST(Pager, SaysWhatEachWordIsDimmedWhereTheWidthAllows) {
  // Columns stand two spaces apart: two of them take 12 + 2 + 12 = 26, three would take 40. Five
  // words in two columns make three rows.
  DetailHints hints;
  // "c000  by 000" takes 12 columns: at 40, two across (three would take
  // the last column, left free); down each column, then across; c001 has
  // nothing to say.
  EXPECT_EQ(show(5, {}, 40, &hints).written,
            "c000  \x1b[2mby 000\x1b[0m  c003  \x1b[2mby 003\x1b[0m\n"
            "c001          c004  \x1b[2mby 004\x1b[0m\n"
            "c002  \x1b[2mby 002\x1b[0m\n");
  // Too narrow for a word and its detail: the words alone.
  EXPECT_EQ(show(5, {}, 12, &hints).written,
            shell::candidateColumns(candidates(5)("").candidates, 12));
}

}  // namespace
}  // namespace editor
