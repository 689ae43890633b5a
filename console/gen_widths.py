#!/usr/bin/env python3
"""Writes console/text_widths.inc, the tables of the characters that a
terminal shows in no column and in two, from the Unicode Character Database
(Debian's unicode-data package).

Usage: gen_widths.py [--data DIR] [--check] [OUTPUT]

DIR holds UnicodeData.txt, EastAsianWidth.txt and emoji/emoji-data.txt
(/usr/share/unicode by default). OUTPUT is text_widths.inc beside this
script by default. With --check nothing is written: the exit status is 1,
with the difference shown, when OUTPUT is not what the data give; 77 when
the data files are missing or of another Unicode version than OUTPUT.

A character takes no column when it is a nonspacing or an enclosing mark
(General_Category Mn, Me), a format character (Cf) but the soft hyphen, or
a Hangul vowel or final consonant that joins a syllable (a JUNGSEONG or
JONGSEONG); it takes two when its East_Asian_Width is W or F. An unassigned
code point takes two where the East Asian widths give W by default (the
ideograph blocks and planes), or where it is Extended_Pictographic (kept
for the emoji to come, which are wide). The other unassigned points may
take either width: a range runs on over them to the next character of its
kind, so that the tables stay short.
"""
import argparse
import difflib
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
LAST = 0x10FFFF
NARROW, ZERO, WIDE = 1, 0, 2


def points(field):
    """The first and last code point of a field such as "0300..036F"."""
    first, _, last = field.strip().partition("..")
    return int(first, 16), int(last or first, 16)


def data_lines(path):
    """The fields of each line of `path` that holds data, comments removed."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                yield [field.strip() for field in line.split(";")]


def assigned(data):
    """Each assigned code point's General_Category and name (UnicodeData.txt,
    whose ranges are given by their First and Last lines)."""
    categories, names = {}, {}
    first = None
    for fields in data_lines(os.path.join(data, "UnicodeData.txt")):
        c, name, category = int(fields[0], 16), fields[1], fields[2]
        if name.endswith(", First>"):
            first = c
            continue
        for point in range(c if first is None else first, c + 1):
            categories[point] = category
            names[point] = name
        first = None
    return categories, names


def east_asian_wide(data):
    """The code points whose East_Asian_Width is W or F, with the unassigned
    points that the file gives W by default (its @missing lines, or the
    ranges its header names for that default), and the file's version."""
    path = os.path.join(data, "EastAsianWidth.txt")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    version = re.match(r"# EastAsianWidth-(\d+\.\d+\.\d+)\.txt", text)
    if not version:
        sys.exit(f"{path}: no version on its first line")
    wide = set()
    for first, last in re.findall(r"^# @missing: ([0-9A-F]+)\.\.([0-9A-F]+); *[WF]\b", text, re.M):
        wide.update(range(int(first, 16), int(last, 16) + 1))
    header = text[: re.search(r"^[0-9A-F]", text, re.M).start()]
    defaults = re.search(r'default to "W":\n(.*?)\n#\n', header, re.S)
    if defaults:
        for first, last in re.findall(r"U\+([0-9A-F]+)\.\.U\+([0-9A-F]+)", defaults.group(1)):
            wide.update(range(int(first, 16), int(last, 16) + 1))
    for fields in data_lines(path):
        if fields[1] in ("W", "F"):
            first, last = points(fields[0])
            wide.update(range(first, last + 1))
    return wide, version.group(1)


def pictographic(data):
    """The Extended_Pictographic code points (emoji-data.txt), and the emoji
    version that the file is for."""
    path = os.path.join(data, "emoji", "emoji-data.txt")
    with open(path, encoding="utf-8") as f:
        version = re.search(r"^# Used with Emoji Version (\d+\.\d+)", f.read(), re.M)
    if not version:
        sys.exit(f"{path}: no emoji version in its header")
    found = set()
    for fields in data_lines(path):
        if fields[1] == "Extended_Pictographic":
            first, last = points(fields[0])
            found.update(range(first, last + 1))
    return found, version.group(1)


def widths(data):
    """Each code point's width (None for an unassigned point of no width of
    its own), and the Unicode version of the data."""
    categories, names = assigned(data)
    wide, version = east_asian_wide(data)
    pictures, emoji_version = pictographic(data)
    if not version.startswith(emoji_version + "."):
        sys.exit(f"the emoji data are of version {emoji_version}, the rest of {version}")
    result = []
    for c in range(LAST + 1):
        category = categories.get(c)
        if category is None:
            result.append(WIDE if c in wide or c in pictures else None)
        elif (category in ("Mn", "Me") or (category == "Cf" and c != 0xAD) or
              names[c].startswith(("HANGUL JUNGSEONG ", "HANGUL JONGSEONG "))):
            result.append(ZERO)
        elif c in wide:
            result.append(WIDE)
        else:
            result.append(NARROW)
    return result, version


def ranges(width, kind):
    """The ranges of characters of `kind`, each run on over the unassigned
    points of no width of their own up to the next character of that kind."""
    found = []
    for c, w in enumerate(width):
        if w == kind:
            if found and all(width[p] is None for p in range(found[-1][1] + 1, c)):
                found[-1][1] = c
            else:
                found.append([c, c])
    return found


def table(name, found):
    cells = [f"{{0x{first:X}, 0x{last:X}}}," for first, last in found]
    cell_width = max(len(cell) for cell in cells) + 1
    rows = [cells[i:i + 4] for i in range(0, len(cells), 4)]
    body = "\n".join("    " + "".join(cell.ljust(cell_width) for cell in row).rstrip()
                     for row in rows)
    return f"constexpr Range {name}[] = {{\n{body}\n}};\n"


def generate(data):
    width, version = widths(data)
    return (f"// Generated by console/gen_widths.py from the Unicode Character Database\n"
            f"// {version}: do not edit. See that script for what takes which width.\n"
            f"// clang-format off\n"
            f"constexpr std::string_view kUnicodeVersion = \"{version}\";\n"
            f"// The characters of no width.\n"
            f"{table('kZeroWidth', ranges(width, ZERO))}"
            f"// The wide characters.\n"
            f"{table('kWide', ranges(width, WIDE))}"
            f"// clang-format on\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--data", default="/usr/share/unicode")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("output", nargs="?", default=os.path.join(HERE, "text_widths.inc"))
    args = parser.parse_args()
    needed = ["UnicodeData.txt", "EastAsianWidth.txt", os.path.join("emoji", "emoji-data.txt")]
    missing = [name for name in needed if not os.path.exists(os.path.join(args.data, name))]
    if missing:
        print(f"no {', '.join(missing)} in {args.data} (Debian's unicode-data)", file=sys.stderr)
        return 77
    text = generate(args.data)
    if not args.check:
        with open(args.output, "w", encoding="utf-8") as f:
            f.write(text)
        return 0
    with open(args.output, encoding="utf-8") as f:
        old = f.read()
    version = re.search(r'kUnicodeVersion = "([^"]*)"', old)
    data_version = re.search(r'kUnicodeVersion = "([^"]*)"', text).group(1)
    if version and version.group(1) != data_version:
        print(f"{args.output} is of Unicode {version.group(1)}, the data in {args.data} of "
              f"{data_version}: not compared", file=sys.stderr)
        return 77
    if old == text:
        print(f"{args.output}: as the data in {args.data} give it")
        return 0
    sys.stdout.writelines(difflib.unified_diff(old.splitlines(True), text.splitlines(True),
                                               args.output, "from the data"))
    print(f"{args.output} is not what {args.data} gives: run {__file__}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
