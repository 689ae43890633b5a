#!/usr/bin/env python3
"""The renderer's bytes drawn on a screen (pyte): random prompts, lines,
widths, edits, lists below the line, resizes and clears, each step's screen
compared with a plain model of what it must show.

Usage: renderer_test.py RENDER_DRIVER [SEED]

The model lays the prompt and the line out on its own, with Python's
unicodedata for the widths: East Asian Width W or F two columns, a
combining mark (Mn, Me, Cf) none, a control byte two (shown as ^X), a byte
that is no part of a UTF-8 character one (U+FFFD). After every step the
whole screen must be the model's: the rows of earlier output untouched,
then the prompt and the line, nothing below, the cursor at its cell.

pyte differs from xterm and tmux in one place these lines can reach: it
moves a combining mark that follows a character in the last column to the
next row (with the cursor), where a terminal leaves it and the cursor at
the margin. The lines made here have no such mark.
"""
import os
import random
import subprocess
import sys
import unicodedata
import unittest
from collections import Counter

sys.path.append(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "testing"))
from screen import MISSING, HistoryScreen, Screen, pyte  # noqa: E402 (found through the path just set)

DRIVER = sys.argv.pop(1) if len(sys.argv) > 1 else "build/render_driver"
SEED = int(sys.argv.pop(1)) if len(sys.argv) > 1 else 20240611
ROWS = 30
# The columns a line takes at most: at the narrowest width (10) it takes
# fewer rows than the screen has.
LONGEST = 200
# How often the random sessions met the cases that matter.
SEEN = Counter()
MARK = "\u0301"
PROMPTS = ["> ", "Enter command-> ", "日本> ", "(reverse-i-search)`ab': ", "", "ü:"]
# Characters of a line, as bytes, with their weights.
ALPHABET = (
    [(bytes([c]), 3) for c in b"abcdefghijklmnopqrstuvwxyz0123456789"]
    + [(b" ", 12), ("日".encode(), 14), ("本".encode(), 14), ("ü".encode(), 3),
       (b"\x1b", 3), (b"\t", 3), (b"\x7f", 3), (b"\xff", 3), (b"e" + MARK.encode(), 10)]
)


def shown(piece):
    """The cells a character of the line takes: a list of their texts (a
    wide character's second cell "", as pyte keeps it), empty for a
    combining mark, whose text goes to the cell before."""
    if len(piece) == 1 and (piece[0] < 0x20 or piece[0] == 0x7F):
        return ["^", chr(piece[0] ^ 0x40)]
    if piece == b"\xff":
        return ["\ufffd"]
    c = piece.decode()
    if unicodedata.east_asian_width(c) in "WF":
        return [c, ""]
    if unicodedata.category(c) in ("Mn", "Me", "Cf"):
        return []
    return [c]


def characters(text):
    """A prompt's characters, as the line's are kept: a list of bytes."""
    return [c.encode() for c in text]


def cells_of(pieces):
    return [shown(p) for p in pieces]


def attach(row, piece):
    """A combining mark joins the cell before it (pyte composes them)."""
    row[-1] = unicodedata.normalize("NFC", row[-1] + piece.decode())


def lay_out(prompt, line, cursor, width):
    """The rows (lists of cells) that show `prompt` and `line` on a screen
    `width` wide, the cursor's (row, column) before line[cursor], the rows
    of text (an empty row follows a text that fills its last row) and the
    indexes of the marks in the line that would stand after the margin."""
    rows, column = [[]], 0
    at_cursor, at_margin = None, []
    pieces = [(p, None) for p in prompt] + [(p, i) for i, p in enumerate(line)]
    for piece, index in pieces + [(None, len(line))]:
        cells = shown(piece) if piece is not None else ["end"]
        if index == cursor:
            if column > 0 and column + max(len(cells), 1) > width:
                at_cursor = (len(rows), 0)
            else:
                at_cursor = (len(rows) - 1, column)
        if piece is None:
            break
        if not cells:
            if column == width and index is not None:
                at_margin.append(index)
            attach(rows[-1], piece)
            continue
        if column > 0 and column + len(cells) > width:
            if column < width:
                SEEN["a row ends one column short"] += 1
            rows.append([])
            column = 0
        rows[-1] += cells
        column += len(cells)
    text_rows = len(rows)
    if column >= width and at_cursor == (len(rows), 0):
        # The cursor at the end stands on the row below.
        SEEN["the text fills its last row"] += 1
        rows.append([])
    return [r + [" "] * (width - len(r)) for r in rows], at_cursor, text_rows, at_margin


class Window:
    """The dumb terminal's row: the part of the prompt and the line around
    the cursor that fits in width - 1 columns."""

    def __init__(self):
        self.start = 0

    def show(self, prompt, line, cursor, width):
        pieces = prompt + line
        widths = [len(shown(p)) for p in pieces]
        starts = [sum(widths[:i]) for i in range(len(pieces) + 1)]
        room = width - 1
        at = starts[len(prompt) + cursor]

        def first_from(column):
            return next((i for i in range(len(pieces)) if starts[i] >= column and widths[i] > 0),
                        len(pieces))

        first = first_from(self.start)
        if starts[first] > at or at - starts[first] > room:
            first = first_from(max(0, at - room // 2))
            SEEN["the dumb row scrolls"] += 1 if self.start != starts[first] else 0
        self.start = starts[first]
        row = []
        for i in range(first, len(pieces)):
            if starts[i] + widths[i] - starts[first] > room:
                break
            if widths[i]:
                row += shown(pieces[i])
            else:
                attach(row, pieces[i])
        return [row + [" "] * (width - len(row))], (0, at - starts[first])


class Model:
    """What the screen must show: every row written (earlier output, lists,
    drawings), the rows scrolled away, the cursor, and where the line's
    first row is."""

    def __init__(self, width, earlier, dumb):
        self.width, self.dumb = width, dumb
        self.document = [self.blank_row(r) for r in earlier]
        self.scrolled = 0
        self.cursor = (len(earlier), 0)
        self.top = None
        self.line_rows = 0
        self.window = Window()
        self.advance()

    def blank_row(self, text=""):
        cells = [c for c in text][: self.width]
        return cells + [" "] * (self.width - len(cells))

    def advance(self):
        """The screen scrolls when the cursor went below its last row."""
        while len(self.document) <= self.cursor[0]:
            self.document.append(self.blank_row())
        if self.cursor[0] - (ROWS - 1) > self.scrolled:
            SEEN["the screen scrolls"] += 1
        self.scrolled = max(self.scrolled, self.cursor[0] - (ROWS - 1))

    def draw(self, prompt, line, cursor):
        if self.top is None:
            self.top = self.cursor[0]
        if self.dumb:
            rows, (row, column) = self.window.show(prompt, line, cursor, self.width)
            self.document[self.top:self.top + 1] = rows
            self.line_rows = 1
        else:
            rows, (row, column), self.line_rows, _ = lay_out(prompt, line, cursor, self.width)
            self.document[self.top:] = rows
            self.cursor = (self.top + len(rows) - 1, 0)
            self.advance()
        self.cursor = (self.top + row, column)

    def below(self):
        if self.top is not None:
            self.cursor = (self.top + self.line_rows, 0)
            self.top = None
            self.window = Window()
            self.advance()

    def write_rows(self, texts):
        for text in texts:
            self.document[self.cursor[0]] = self.blank_row(text)
            self.cursor = (self.cursor[0] + 1, 0)
            self.advance()

    def clear(self):
        self.document[self.scrolled:] = []
        self.cursor = (self.scrolled, 0)
        self.top = None
        self.window = Window()
        self.advance()

    def resize(self, width):
        if not self.dumb and self.top is not None and self.line_rows > 1:
            SEEN["a line of rows grows narrower" if width < self.width else
                 "a line of rows grows wider"] += 1
        # The renderer goes up as many rows as the cells before the cursor
        # fill at the new width (a terminal that wraps its rows again puts
        # the line's start there; this screen cuts rows instead), at most
        # to the screen's top, and clears from there.
        cells = (self.cursor[0] - self.top) * self.width + self.cursor[1] if self.top is not None else 0
        self.width = width
        self.document = [(r + [" "] * width)[:width] for r in self.document]
        if not self.dumb and self.top is not None:
            top = max(self.scrolled, self.cursor[0] - cells // width)
            self.document[top:] = []
            self.cursor = (top, 0)
            self.advance()
            self.top = self.cursor[0]

    def rows(self):
        return [self.document[y] if y < len(self.document) else self.blank_row()
                for y in range(self.scrolled, self.scrolled + ROWS)]


def hexed(data):
    return data.hex() if data else "-"


class Case:
    """A random session: earlier output, then edits of a line and what a
    front end does between them. `steps` are (command, model update)."""

    def __init__(self, rng, number):
        self.rng, self.number = rng, number
        self.dumb = rng.random() < 0.2
        self.width = rng.randint(10, 120)
        self.earlier = ["%d : song %s" % (i + 1, "x" * rng.randint(0, 40))
                        for i in range(rng.choice([rng.randint(2, 5), rng.randint(15, 28)]))]
        self.earlier = [e[: self.width - 1] for e in self.earlier]
        self.prompt = characters(rng.choice(PROMPTS))
        self.line, self.cursor = [], 0
        self.steps = []
        width = self.width
        for _ in range(rng.randint(2, 9)):
            kind = rng.choices(["edit", "list", "interrupt", "resize", "clear"],
                               [10, 2, 1, 3, 1])[0]
            if kind == "list":
                self.steps.append(("below", Model.below))
                listing = ["%s  %s" % ("a" * rng.randint(1, 3), "b" * rng.randint(0, 4))
                           for _ in range(rng.randint(1, 4))]
                text = "".join(t + "\r\n" for t in listing).encode()
                self.steps.append(("text " + hexed(text), lambda m, t=listing: m.write_rows(t)))
            elif kind == "interrupt":
                self.steps.append(("below", Model.below))
                self.steps.append(("text " + hexed(b"^C\r\n"), lambda m: m.write_rows(["^C"])))
                self.line, self.cursor = [], 0
            elif kind == "resize":
                width = rng.randint(10, 120)
                self.steps.append(("resize %d" % width, lambda m, w=width: m.resize(w)))
            elif kind == "clear":
                self.steps.append(("text " + hexed(b"\x1b[H\x1b[2J"), lambda m: m.clear()))
                self.steps.append(("forget", lambda m: None))
            self.edit(width)
            prompt, line, cursor = self.prompt, list(self.line), self.cursor
            offset = len(b"".join(line[:cursor]))
            command = "draw %s %s %d" % (hexed(b"".join(prompt)), hexed(b"".join(line)), offset)
            self.steps.append((command, lambda m, p=prompt, l=line, c=cursor: m.draw(p, l, c)))

    def random_pieces(self, count):
        pieces, weights = zip(*ALPHABET)
        out = []
        for piece in self.rng.choices(pieces, weights, k=count):
            out += [piece[:1], piece[1:]] if piece.endswith(MARK.encode()) else [piece]
        return out

    def edit(self, width):
        rng = self.rng
        kind = rng.choice(["insert", "delete", "move", "replace", "fill"])
        if kind == "insert":
            new = self.random_pieces(rng.randint(1, 6))
            self.line[self.cursor:self.cursor] = new
            self.cursor += len(new)
        elif kind == "delete":
            gone = min(self.cursor, rng.randint(1, 4))
            del self.line[self.cursor - gone:self.cursor]
            self.cursor -= gone
        elif kind == "move":
            self.cursor = rng.randint(0, len(self.line))
        elif kind == "replace":
            self.line = self.random_pieces(rng.randint(0, 70))
            self.cursor = rng.randint(0, len(self.line))
        else:
            # A line that ends at the right margin, or one column short of it.
            self.line = self.random_pieces(rng.randint(0, 40))
            used = sum(len(c) for c in cells_of(self.prompt + self.line))
            rows = rng.randint(1, max(1, min(4, LONGEST // width)))
            self.line += [b"a"] * max(0, rows * width - used - rng.choice([0, 0, 1]))
            self.cursor = rng.choice([len(self.line), rng.randint(0, len(self.line))])
        while sum(len(c) for c in cells_of(self.line)) > LONGEST:
            self.line.pop()
        self.cursor = min(self.cursor, len(self.line))
        self.keep_marks(width)

    def keep_marks(self, width):
        """Drops the marks that follow no "e", and those pyte would move to
        the next row."""
        def drop(indexes):
            self.cursor -= len([i for i in indexes if i < self.cursor])
            self.line = [p for i, p in enumerate(self.line) if i not in indexes]
        drop({i for i, p in enumerate(self.line)
              if p == MARK.encode() and (i == 0 or self.line[i - 1] != b"e")})
        if not self.dumb:
            drop(set(lay_out(self.prompt, self.line, self.cursor, width)[3]))


def screen_cells(screen):
    return [[screen.buffer[y][x].data for x in range(screen.columns)] for y in range(ROWS)]


def run_driver(commands):
    """The driver's bytes for each command."""
    result = subprocess.run([DRIVER], input="".join(c + "\n" for c in commands).encode(),
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if result.returncode != 0:
        raise AssertionError(result.stderr.decode())
    lines = result.stdout.decode().split("\n")[:-1]
    assert len(lines) == len(commands), (len(lines), len(commands))
    return [b"" if h == "-" else bytes.fromhex(h) for h in lines]


def show(rows):
    return "\n".join("|" + "".join(r) + "|" for r in rows)


@unittest.skipIf(pyte is None, MISSING)
class Renderer(unittest.TestCase):
    maxDiff = None
    def run_cases(self, cases):
        commands = []
        for case in cases:
            commands += ["new " + ("dumb" if case.dumb else "move"), "width %d" % case.width]
            commands += [command for command, _ in case.steps]
        outputs = iter(run_driver(commands))
        for case in cases:
            next(outputs), next(outputs)
            screen = Screen(case.width, ROWS)
            stream = pyte.ByteStream(screen)
            stream.feed("".join(e + "\r\n" for e in case.earlier).encode())
            model = Model(case.width, case.earlier, case.dumb)
            done = []
            for command, update in case.steps:
                if command.startswith("resize"):
                    screen.resize(ROWS, int(command.split()[1]))
                data = next(outputs)
                stream.feed(data)
                update(model)
                done.append(command)
                where = "case %d (seed %d), after:\n%s\nbytes %r" % (
                    case.number, SEED, "\n".join(done), data)
                if case.dumb:
                    self.assertNotIn(b"\x1b", data if command.split()[0] != "text" else b"",
                                     where)
                self.assertEqual(show(screen_cells(screen)), show(model.rows()), where)
                if case.dumb and command.startswith("resize"):
                    continue  # pyte keeps the cursor past a narrower row; xterm does not
                self.assertEqual((screen.cursor.y, screen.cursor.x),
                                 (model.cursor[0] - model.scrolled, model.cursor[1]), where)

    def test_random_sessions(self):
        rng = random.Random(SEED)
        cases = [Case(rng, n) for n in range(600)]
        self.assertGreater(len([c for c in cases if c.dumb]), 50)
        SEEN.clear()
        self.run_cases(cases)
        for seen in ("a row ends one column short", "the text fills its last row",
                     "the dumb row scrolls", "a line of rows grows narrower",
                     "a line of rows grows wider", "the screen scrolls"):
            self.assertGreaterEqual(SEEN[seen], 20, seen)

    def test_lines_taller_than_the_screen(self):
        # Random edits of lines of up to six screens' rows on a short
        # screen, each drawing only what differs from the last. After every
        # draw the rows of the line that the screen shows are the layout's
        # rows around the cursor's, whatever is drawn incrementally, and no
        # row goes into the scrollback twice: it takes at most the rows of
        # earlier output and the most rows the line had.
        rng = random.Random(SEED + 1)
        seen = Counter()
        for number in range(150):
            width, height = rng.randint(8, 40), rng.randint(3, 12)
            earlier = ["%d : song" % (i + 1) for i in range(rng.randint(0, height + 3))]
            prompt = characters(rng.choice(PROMPTS))
            line, cursor = [], 0
            commands, states = ["new move", "width %d" % width, "height %d" % height], []
            for _ in range(rng.randint(5, 40)):
                kind = rng.choices(["type", "delete", "move", "ends", "paste", "enter"],
                                   [10, 4, 6, 2, 2, 1])[0]
                case = Case.__new__(Case)
                case.rng = rng
                if kind == "type":
                    new = case.random_pieces(rng.randint(1, 3))
                    line[cursor:cursor] = new
                    cursor += len(new)
                elif kind == "delete":
                    gone = min(cursor, rng.randint(1, 3 * width))
                    del line[cursor - gone:cursor]
                    cursor -= gone
                elif kind == "move":
                    cursor = max(0, min(len(line), cursor + rng.randint(-3 * width, 3 * width)))
                elif kind == "ends":
                    cursor = rng.choice([0, len(line)])
                elif kind == "paste":
                    new = case.random_pieces(rng.randint(width, 6 * width * height // 2))
                    line[cursor:cursor] = new
                    cursor += len(new)
                else:
                    line, cursor = [], 0
                    commands.append("below")
                    states.append(None)
                # No marks: pyte moves one after the last column to the next row.
                keep = [i for i, p in enumerate(line) if p != MARK.encode()]
                cursor = len([i for i in keep if i < cursor])
                line = [line[i] for i in keep]
                while sum(len(c) for c in cells_of(prompt + line)) > 6 * width * height:
                    line.pop()
                cursor = min(cursor, len(line))
                offset = len(b"".join(line[:cursor]))
                commands.append("draw %s %s %d" % (hexed(b"".join(prompt)), hexed(b"".join(line)),
                                                   offset))
                states.append((list(line), cursor))
            outputs = iter(run_driver(commands))
            for _ in range(3):
                next(outputs)
            screen = HistoryScreen(width, height, history=100000)
            stream = pyte.ByteStream(screen)
            stream.feed("".join(e + "\r\n" for e in earlier).encode())
            # The rows that may go into the scrollback: earlier output, each
            # line's most rows and the row below it once it is entered.
            most, bound = 0, len(earlier)
            done = []
            for command, state in zip(commands[3:], states):
                data = next(outputs)
                stream.feed(data)
                done.append(command)
                if state is None:
                    bound += most + 1
                    most = 0
                    continue
                line, cursor = state
                rows, (crow, ccol), _, _ = lay_out(prompt, line, cursor, width)
                most = max(most, len(rows))
                where = "case %d, %dx%d, after:\n%s\nbytes %r" % (
                    number, width, height, "\n".join(done), data)
                cells = [[screen.buffer[y][x].data for x in range(width)] for y in range(height)]
                y, x = screen.cursor.y, screen.cursor.x
                self.assertEqual((y, x), ((y, ccol)), where)
                for j in range(height):
                    i = crow + (j - y)
                    if 0 <= i < len(rows):
                        self.assertEqual("".join(cells[j]), "".join(rows[i]), where + "\nrow %d" % j)
                    elif i >= len(rows):
                        self.assertEqual("".join(cells[j]).strip(), "", where + "\nrow %d" % j)
                self.assertLessEqual(len(screen.history.top), bound + most, where)
                if len(rows) > height:
                    seen["taller than the screen"] += 1
                    if crow < len(rows) - height:
                        seen["the cursor above the last screen of rows"] += 1
        for what in ("taller than the screen", "the cursor above the last screen of rows"):
            self.assertGreaterEqual(seen[what], 100, what)

    def styled(self, screen, rows):
        """Each row's cells as text with its style: "d" dim, "r" red, "y"
        yellow, "." the terminal's own."""
        def style(cell):
            if cell.italics:
                return "d"
            return {"red": "r", "brown": "y"}.get(cell.fg, ".")
        return [("".join(screen.buffer[y][x].data for x in range(screen.columns)),
                 "".join(style(screen.buffer[y][x]) for x in range(screen.columns)))
                for y in range(rows)]

    def test_colours_and_a_suggestion_drawn_as_a_full_drawing_draws_them(self):
        # Random lines with random colours and suggestions, drawn one after
        # another: each screen, characters and styles, is what one drawing
        # of the same on a fresh screen shows; and no colour is left on.
        rng = random.Random(SEED + 2)
        styles = ["plain", "dim", "red", "yellow"]
        seen = Counter()
        for number in range(120):
            width = rng.randint(12, 50)
            prompt = characters(rng.choice(PROMPTS))
            case = Case.__new__(Case)
            case.rng = rng
            states = []
            line = []
            for _ in range(rng.randint(3, 12)):
                if rng.random() < 0.6:
                    line = line + case.random_pieces(rng.randint(0, 6))
                else:
                    line = case.random_pieces(rng.randint(0, 40))
                line = [p for p in line if p != MARK.encode()]
                while sum(len(c) for c in cells_of(prompt + line)) > 8 * width:
                    line.pop()
                data = b"".join(line)
                bounds = [0] + [len(b"".join(line[:i])) for i in range(1, len(line))] + [len(data)]
                cuts = sorted(set(rng.sample(bounds, min(len(bounds), rng.randint(0, 4)))))
                paints = [(a, b, rng.choice(styles)) for a, b in zip(cuts, cuts[1:])]
                at_end = rng.random() < 0.7
                suggestion = (b"".join(case.random_pieces(rng.randint(1, 3 * width)))
                              if at_end and rng.random() < 0.7 else b"")
                suggestion = bytes(c for c in suggestion if c >= 0x20)  # as the editor shows it
                cursor = len(data) if at_end else rng.choice(bounds)
                states.append((data, cursor, paints, suggestion))
            def commands_of(state):
                data, cursor, paints, suggestion = state
                out = ["plain"] + ["paint %d %d %s" % p for p in paints]
                if suggestion:
                    out.append("suggest " + hexed(suggestion))
                out.append("draw %s %s %d" % (hexed(b"".join(prompt)), hexed(data), cursor))
                return out
            commands = ["new move", "width %d" % width, "height 20"]
            for state in states:
                commands += commands_of(state)
            outputs = [o for c, o in zip(commands, run_driver(commands)) if c.startswith("draw")]
            screen = Screen(width, 20)
            stream = pyte.ByteStream(screen)
            for state, data in zip(states, outputs):
                stream.feed(data)
                fresh = Screen(width, 20)
                fresh_data = [o for c, o in zip(["new move", "width %d" % width, "height 20"] +
                                                 commands_of(state),
                                                 run_driver(["new move", "width %d" % width,
                                                             "height 20"] + commands_of(state)))
                              if c.startswith("draw")][0]
                pyte.ByteStream(fresh).feed(fresh_data)
                where = "case %d, width %d, state %r" % (number, width, state)
                self.assertEqual(self.styled(screen, 20), self.styled(fresh, 20), where)
                self.assertEqual((screen.cursor.x, screen.cursor.y),
                                 (fresh.cursor.x, fresh.cursor.y), where)
                # The terminal's own colours for what is written next.
                self.assertEqual((screen.cursor.attrs.fg, screen.cursor.attrs.italics),
                                 ("default", False), where)
                if state[3]:
                    seen["a suggestion"] += 1
                if any(p[2] != "plain" for p in state[2]):
                    seen["colours"] += 1
        for what in ("a suggestion", "colours"):
            self.assertGreaterEqual(seen[what], 100, what)

    def test_a_suggestion_is_cut_at_the_screens_last_row(self):
        # 10 columns, 4 rows: "> ab" and a suggestion of 60 columns takes
        # the cursor's row and three more, no more.
        data = run_driver(["width 10", "height 4", "suggest " + hexed(b"x" * 60),
                           "draw %s %s 2" % (hexed(b"> "), hexed(b"ab"))])[3]
        screen = Screen(10, 6)
        pyte.ByteStream(screen).feed(data)
        self.assertEqual([r.rstrip() for r in screen.display],
                         ["> abxxxxxx", "xxxxxxxxxx", "xxxxxxxxxx", "xxxxxxxxxx", "", ""])
        self.assertEqual((screen.cursor.x, screen.cursor.y), (4, 0))

    def test_layout_at_the_margin(self):
        # Rows and the cursor at the end for lines that meet the right
        # margin of a 10-column screen.
        table = [
            ("fills the row", "> ", "abcdefgh", ["> abcdefgh", ""], (1, 0)),
            ("one short", "> ", "abcdefg", ["> abcdefg"], (0, 9)),
            ("wide at the last column", "> ", "abcdefg日", ["> abcdefg", "日"], (1, 2)),
            ("wide fills the row", "> ", "abcdef日", ["> abcdef日", ""], (1, 0)),
            ("control at the last column", "> ", "abcdefg\x1b", ["> abcdefg", "^["], (1, 2)),
            ("wide prompt", "日本> ", "abcd", ["日本> abcd", ""], (1, 0)),
            ("mark before the margin", "> ", "abcdee\u0301", ["> abcdeé"], (0, 8)),
        ]
        for name, prompt, line, rows, cursor in table:
            with self.subTest(name):
                data = run_driver(["width 10", "draw %s %s %d" % (
                    hexed(prompt.encode()), hexed(line.encode()), len(line.encode()))])[1]
                screen = Screen(10, 4)
                pyte.ByteStream(screen).feed(data)
                self.assertEqual([r.rstrip() for r in screen.display], rows + [""] * (4 - len(rows)))
                self.assertEqual((screen.cursor.y, screen.cursor.x), cursor)


if __name__ == "__main__":
    unittest.main()
