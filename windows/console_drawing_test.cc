/*
 * Checks ConsoleDrawing against a fake console that keeps cells, cursor and attributes. The first
 * tests put hand-written sequences and compare the screen, the colours set or the failure
 * reported. The last one feeds in what the real renderer draws for random edits and works out the
 * expected screen from the prompt, the line and the width alone.
 */
#include "windows/console_drawing.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "editor/renderer.h"
#include "windows/console_output.h"
#include "windows/fake_console.h"

namespace windows {
namespace {

// A console of 10 columns and 5 rows, each cell '.', the cursor at column
// 4 of row 2, LF without CR (as while a line is edited).
struct Drawn {
  Drawn() : console(10, 5), text(console), drawing(console, text) {
    console.fill(U'.');
    console.setCursor(4, 2);
    // With this mode an LF does not return the cursor to the first column, so the CR has to come
    // from the drawing.
    console.modes.output = kDisableNewlineAutoReturn;
    drawing.begin();
  }
  // The order matters: `text` refers to `console` and `drawing` to both, and members are built in
  // the order they are declared.
  FakeConsole console;
  ConsoleOutput text;
  ConsoleDrawing drawing;
};

// Each case starts from a fresh Drawn and gives the rows and the cursor expected afterwards.
// Expected rows leave out trailing blanks: "...." is a row whose last six cells were blanked,
// while blanks before a dot are written out.
TEST(ConsoleDrawing, CarriesOutTheSequencesOfTheEditorInsideTheWindow) {
  const std::string full = "..........";
  const std::string blank;
  struct Case {
    const char* name;
    std::vector<std::string> puts;
    std::vector<std::string> rows;  // empty: as filled
    std::size_t column, row;
  };
  // The literal with ESC c is split in two because c is a hex digit and would otherwise be read as
  // part of the \x escape. In the wrapping case the cursor starts at column 4, so six letters fit
  // and the seventh opens the next row.
  const Case cases[] = {
      {"up", {"\x1b[2A"}, {}, 4, 0},
      {"up, to the top", {"\x1b[9A"}, {}, 4, 0},
      {"down, 1 when left out", {"\x1b[B"}, {}, 4, 3},
      {"down, to the bottom", {"\x1b[9B"}, {}, 4, 4},
      {"right", {"\x1b[3C"}, {}, 7, 2},
      {"right, to the last column", {"\x1b[99C"}, {}, 9, 2},
      {"left", {"\x1b[D"}, {}, 3, 2},
      {"left, to the first column", {"\x1b[9D"}, {}, 0, 2},
      {"home", {"\x1b[H"}, {}, 0, 0},
      {"a row and a column", {"\x1b[2;3H"}, {}, 2, 1},
      {"a row and a column past the window", {"\x1b[99;99H"}, {}, 9, 4},
      {"to the end of the row", {"\x1b[K"}, {full, full, "....", full, full}, 4, 2},
      {"to the cursor", {"\x1b[1K"}, {full, full, "     .....", full, full}, 4, 2},
      {"the whole row", {"\x1b[2K"}, {full, full, blank, full, full}, 4, 2},
      {"to the end of the window", {"\x1b[J"}, {full, full, "....", blank, blank}, 4, 2},
      {"from the top to the cursor", {"\x1b[1J"}, {blank, blank, "     .....", full, full}, 4, 2},
      {"the whole window", {"\x1b[2J"}, {blank, blank, blank, blank, blank}, 4, 2},
      {"text, LF as CR LF", {"ab\ncd"}, {full, full, "....ab....", "cd........", full}, 2, 3},
      {"a sequence in two puts", {"\x1b[", "2", "A"}, {}, 4, 0},
      {"one the editor never writes, dropped",
       {"\x1b[?2004h\x1b"
        "c"},
       {},
       4,
       2},
      {"one too long, dropped", {"\x1b[" + std::string(40, '1') + "A"}, {}, 4, 2},
      {"parameters the editor never writes, dropped", {"\x1b[>1A\x1b[1$A"}, {}, 4, 2},
      {"a control byte cuts a sequence short",
       {"\x1b[2\rX"},
       {full, full, "X.........", full, full},
       1,
       2},
      {"a wide text wraps at the margin",
       {"abcdefg"},
       {full, full, "....abcdef", "g.........", full},
       1,
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drawn drawn;
    // Each string is a put of its own, so a sequence divided among them also tests that the held
    // bytes last between calls.
    for (const std::string& put : c.puts) drawn.drawing.put(put);
    drawn.drawing.end();
    EXPECT_EQ(drawn.console.rows(), c.rows.empty() ? std::vector<std::string>(5, full) : c.rows);
    EXPECT_EQ(drawn.console.cursor(), std::make_pair(c.column, c.row));
    EXPECT_FALSE(drawn.drawing.failed());
  }
}

TEST(ConsoleDrawing, ColoursOverTheAttributesFoundAndThoseFoundAgainAtTheEnd) {
  Drawn drawn;
  drawn.console.setAttributes(0x1F);  // white on blue
  // The test's own call was recorded too; clearing it leaves only what the drawing sets. The
  // begin() that follows is needed because Drawn already called it, before the attributes became
  // 0x1F.
  drawn.console.attributesSet.clear();
  drawn.drawing.begin();
  drawn.drawing.put("\x1b[31mr\x1b[2md\x1b[0m \x1b[33my\x1b[39mw\x1b[1;4m\x1b[33m");
  drawn.drawing.end();
  // Red, dark grey, as found; yellow, the foreground found; yellow again,
  // then as found at the end. Bold and underline change nothing.
  EXPECT_EQ(drawn.console.attributesSet,
            (std::vector<std::uint16_t>{0x1C, 0x18, 0x1F, 0x1E, 0x1F, 0x1E, 0x1F}));
  // No byte of a sequence reaches the text.
  EXPECT_EQ(drawn.console.written, "rd yw");
}

TEST(ConsoleDrawing, AFailedWriteOfTextFailsTheDrawing) {
  struct Refusing final : FakeConsole {
    Refusing() : FakeConsole(10, 5) {}
    bool write(std::u16string_view) override { return false; }
  } console;
  ConsoleOutput text(console);
  ConsoleDrawing drawing(console, text);
  // The cursor move needs no write, so it is the text after it that is refused, and the drawing
  // has to take over that failure from `text`.
  drawing.put("\x1b[Aab");
  EXPECT_TRUE(drawing.failed());
}

// The renderer's drawings of random lines and edits, carried out by the
// console's calls: after each, the rows from the drawing's first hold the
// prompt and the line cut at the width, the rows below are blank, and the
// cursor is at its character.
TEST(ConsoleDrawing, TheRenderersDrawingsShowTheLineAndTheCursor) {
  // A fixed seed, so that a failing round and edit come up again on the next run.
  std::mt19937 random(41);
  for (int round = 0; round < 200; ++round) {
    const std::size_t width = 3 + random() % 30;
    FakeConsole console(width, 40);
    ConsoleOutput text(console);
    ConsoleDrawing drawing(console, text);
    console.modes.output = kDisableNewlineAutoReturn;
    drawing.begin();
    // One renderer serves the whole round, so each drawing follows on from the one before, on a
    // screen that still shows it.
    editor::Renderer renderer(true);
    const std::string prompt = std::string(random() % 12, 'p') + "> ";
    std::string line;
    std::size_t cursor = 0;
    for (int edit = 0; edit < 30; ++edit) {
      const unsigned what = random() % 4;
      // Half of the edits insert, a quarter erase and a quarter move the cursor. An insertion into
      // a line of 150 or more, or an erasure from an empty one, becomes a cursor move instead.
      if (what < 2 && line.size() < 150) {
        const std::string typed(1 + random() % 8, static_cast<char>('a' + random() % 26));
        line.insert(cursor, typed);
        cursor += typed.size();
      } else if (what == 2 && !line.empty()) {
        const std::size_t at = random() % line.size();
        line.erase(at, 1 + random() % std::min<std::size_t>(5, line.size() - at));
        cursor = std::min(cursor, line.size());
      } else {
        // The added 1 lets the cursor stand after the last character as well.
        cursor = line.empty() ? 0 : random() % (line.size() + 1);
      }
      drawing.put(renderer.draw(prompt, line, cursor, width, 40));
      const std::string whole = prompt + line;
      std::vector<std::string> expected;
      for (std::size_t at = 0; at < whole.size(); at += width) {
        const std::string row = whole.substr(at, width);
        // Trailing spaces are cut as in the rows read back. For a row of spaces alone the search
        // gives npos, and adding 1 wraps it to 0, an empty row.
        expected.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
      }
      const std::size_t cursorRow = (prompt.size() + cursor) / width;
      // At width 10, 20 characters fill two rows, and a cursor after the last one is at row 2,
      // column 0, so a third, empty row is expected.
      if (expected.size() <= cursorRow) expected.emplace_back();  // below a full last row
      const std::vector<std::string> rows = console.rows();
      const auto [column, row] = console.cursor();
      ASSERT_GE(row, cursorRow) << "round " << round << " edit " << edit;
      // The drawing's first row is counted back from the cursor, so the test need not know where
      // in the window it stands. The check before this keeps the unsigned subtraction from
      // wrapping.
      const std::size_t top = row - cursorRow;
      ASSERT_EQ(std::vector<std::string>(rows.begin() + top, rows.begin() + top + expected.size()),
                expected)
          << "round " << round << " edit " << edit << " width " << width;
      // A line that has become shorter must leave nothing of its earlier rows behind.
      for (std::size_t r = top + expected.size(); r < rows.size(); ++r) {
        ASSERT_EQ(rows[r], "") << "round " << round << " edit " << edit << " row " << r;
      }
      ASSERT_EQ(column, (prompt.size() + cursor) % width) << "round " << round << " edit " << edit;
    }
  }
}

}  // namespace
}  // namespace windows
