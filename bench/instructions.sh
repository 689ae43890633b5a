#!/usr/bin/env bash
# Counts the instructions the console spends per line, with valgrind's
# callgrind (a count, not a time: the same on a busy machine as on an idle
# one). For each kind of line, two scripts that differ only in how many such
# lines they hold are run, and the difference of their totals is divided by
# the difference of their lines, so that start-up and the rest of the script
# cancel out.
#
# Usage: bench/instructions.sh [program]   (default build-bench/jukebox)
# With JUKEBOX_CALLGRIND_TOP=1 it also prints the functions that take most of
# the added lines' instructions.
set -euo pipefail
program="${1:-build-bench/jukebox}"
[[ -x "$program" ]] || {
  echo "no program at $program: build it first (see bench/README.md)" >&2
  exit 1
}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Scripts of the script benchmark's shape: words of 3 to 21 letters and
# digits, the same random sequence for every run.
python3 - "$work" <<'EOF'
import random, sys
work = sys.argv[1]
alphabet = "abcdefghijklmnopqrstuvwxyz0123456789"

def words(rng):
    while True:
        yield "".join(rng.choice(alphabet) for _ in range(rng.randint(3, 21)))

def adds(n):
    rng = random.Random(20261222)
    w = words(rng)
    return "".join(f"lib add {next(w)} {next(w)} {next(w)} {next(w)}\n" for _ in range(n))

def write(name, text):
    with open(f"{work}/{name}", "w") as f:
        f.write(text + "q\n")

base = 100000
write("adds.1", adds(base))
write("adds.2", adds(2 * base))
lib = adds(10000)
write("misses.1", lib + "".join(f"play missing{i}_\n" for i in range(base)))
write("misses.2", lib + "".join(f"play missing{i}_\n" for i in range(2 * base)))
write("lists.1", lib + "lib list\n" * 10)
write("lists.2", lib + "lib list\n" * 20)
EOF

instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/out.$1" "$program" \
    <"$work/$1" >/dev/null 2>"$work/log.$1"
  grep -Eo 'Collected : [0-9]+' "$work/log.$1" | grep -Eo '[0-9]+'
}

printf '%-40s %s\n' "line" "instructions per line"
report() {  # name, label, lines in the difference
  local one two
  one="$(instructions "$1.1")"
  two="$(instructions "$1.2")"
  awk -v a="$one" -v b="$two" -v n="$3" -v label="$2" \
    'BEGIN { printf "%-40s %.0f\n", label, (b - a) / n }'
}
report adds "lib add (100,000 more lines)" 100000
report misses "play of a missing name, 10,000 entries" 100000
report lists "listed entry (10 more lib list of 10,000)" 100000

if [[ "${JUKEBOX_CALLGRIND_TOP:-}" == 1 ]]; then
  echo
  echo "adds: the functions with most instructions over 200,000 lines (inclusive of nothing)"
  callgrind_annotate --threshold=95 "$work/out.adds.2" 2>/dev/null | sed -n '/Ir/,$p' | head -25
fi
