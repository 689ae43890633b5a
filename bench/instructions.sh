#!/usr/bin/env bash
# Counts the instructions the console spends per line, with valgrind's
# callgrind (a count, not a time: the same on a busy machine as on an idle
# one). For each kind of line, two scripts that differ only in how many such
# lines they hold are run, and the difference of their totals is divided by
# the difference of their lines, so that start-up and the rest of the script
# cancel out.
#
# Usage: bench/instructions.sh [program]   (default build-bench/jukebox)
# The adds are also counted through jukebox_add_floor (beside the program,
# in the same build): the least that the standard calls take for such a line
# (bench/add_floor.cc). With JUKEBOX_CALLGRIND_TOP=1 it also prints the
# functions that take most of the added lines' instructions; with
# JUKEBOX_RANDOM=1, the instructions and the first-level and last-level
# data-cache misses (cachegrind's simulation) of removals at random
# positions, plays of random names and plays of missing names, at 100,000
# and at 1,000,000 entries (some minutes more).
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
python3 - "$work" "${JUKEBOX_RANDOM:+random}" <<'EOF'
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

# At random positions of a library of n entries: n adds, then removals at
# random live positions, then plays of the names of random entries once added
# (their types are not playable: a found name is answered at once), then
# plays of names no entry bears.
if len(sys.argv) > 2 and sys.argv[2] == "random":
    for n in (100000, 1000000):
        k = n // 10
        rng = random.Random(20261223)
        w = words(random.Random(20261222))
        names = [next(w) for _ in range(n)]
        big = "".join(f"lib add {names[i]} {next(w)} {next(w)} {next(w)}\n" for i in range(n))
        removals = [f"lib remove {rng.randrange(n - i)}\n" for i in range(2 * k)]
        plays = [f"play {names[rng.randrange(n)]}\n" for i in range(2 * k)]
        misses = [f"play missing{i}_\n" for i in range(2 * k)]
        removed = big + "".join(removals)
        write(f"removals.{n}.1", big + "".join(removals[:k]))
        write(f"removals.{n}.2", removed)
        write(f"plays.{n}.1", removed + "".join(plays[:k]))
        write(f"plays.{n}.2", removed + "".join(plays))
        write(f"misses.{n}.1", removed + "".join(misses[:k]))
        write(f"misses.{n}.2", removed + "".join(misses))
EOF

instructions() {
  valgrind --tool=callgrind --callgrind-out-file="$work/out.$1${2:-}" "$program" \
    <"$work/$1" >/dev/null 2>"$work/log.$1"
  grep -Eo 'Collected : [0-9]+' "$work/log.$1" | grep -Eo '[0-9]+'
}

printf '%-40s %s\n' "line" "instructions per line"
report() {  # name, label, lines in the difference, suffix of callgrind's files
  local one two
  one="$(instructions "$1.1" "${4:-}")"
  two="$(instructions "$1.2" "${4:-}")"
  awk -v a="$one" -v b="$two" -v n="$3" -v label="$2" \
    'BEGIN { printf "%-40s %.0f\n", label, (b - a) / n }'
}
report adds "lib add (100,000 more lines)" 100000
floor="$(dirname "$program")/jukebox_add_floor"
if [[ -x "$floor" ]]; then
  program="$floor" report adds "  the same through jukebox_add_floor" 100000 .floor
fi
report misses "play of a missing name, 10,000 entries" 100000
report lists "listed entry (10 more lib list of 10,000)" 100000

if [[ "${JUKEBOX_CALLGRIND_TOP:-}" == 1 ]]; then
  echo
  echo "adds: the functions with most instructions over 200,000 lines (inclusive of nothing)"
  callgrind_annotate --threshold=95 "$work/out.adds.2" 2>/dev/null | sed -n '/Ir/,$p' | head -25
fi

if [[ "${JUKEBOX_RANDOM:-}" == 1 ]]; then
  # Instructions and data-cache misses, with valgrind's cache simulation: the
  # first level as valgrind reads it from this machine, the last level as a
  # 32 MiB cache of 16 ways (the processor's L3; the virtual machine reports
  # one of 384 MiB, in which nothing would miss).
  cache() {  # script; prints "instructions D1-misses LL-misses"
    valgrind --tool=cachegrind --cache-sim=yes --LL=33554432,16,64 \
      --cachegrind-out-file=/dev/null "$program" \
      <"$work/$1" >/dev/null 2>"$work/log.$1"
    local i d l
    i="$(grep -E 'I +refs:' "$work/log.$1" | grep -Eo '[0-9,]+$' | tr -d ,)"
    d="$(grep -E 'D1 +misses:' "$work/log.$1" | grep -Eo '[0-9,]+ +\(' | head -1 | tr -d ', (')"
    l="$(grep -E 'LLd +misses:' "$work/log.$1" | grep -Eo '[0-9,]+ +\(' | head -1 | tr -d ', (')"
    echo "$i $d $l"
  }
  for n in 100000 1000000; do
    echo
    printf '%-44s %s\n' "at $n entries ($((n / 10)) more lines)" "per line"
    for kind in removals plays misses; do
      read -r i1 d1 l1 < <(cache "$kind.$n.1")
      read -r i2 d2 l2 < <(cache "$kind.$n.2")
      case $kind in
        removals) label="lib remove at a random position" ;;
        plays) label="play of a random name once added" ;;
        misses) label="play of a missing name" ;;
      esac
      awk -v i1="$i1" -v i2="$i2" -v d1="$d1" -v d2="$d2" -v l1="$l1" -v l2="$l2" \
        -v k="$((n / 10))" -v label="$label" \
        'BEGIN { printf "%-44s %.0f instructions, %.1f D1 misses, %.2f LL misses\n", label, (i2 - i1) / k, (d2 - d1) / k, (l2 - l1) / k }'
    done
  done
fi
