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
