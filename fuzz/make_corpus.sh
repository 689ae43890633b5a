#!/bin/sh
# Writes the fuzzer's seed sessions into OUT_DIR: every transcript's input,
# once read in blocks of 64 bytes and once a byte at a time (the first byte
# of a fuzzer input chooses how the rest is cut into reads).
# Usage: make_corpus.sh TRANSCRIPTS_DIR OUT_DIR
set -eu
mkdir -p "$2"
for input in "$1"/*.in; do
  name="$(basename "$input" .in)"
  { printf '?'; cat "$input"; } >"$2/$name"
  { printf '\000'; cat "$input"; } >"$2/$name.bytewise"
done
# And a session of runs: many adds of big entries, removals at scattered
# positions and plays, so that repacking and compaction are within reach.
printf '?\001a\377\100\n\001p\020\n\001r\377\177\140\100\040\020\001\n\001a\100\001\nplay x3\nlib list\n\001r\377\000\n' \
  >"$2/runs"
