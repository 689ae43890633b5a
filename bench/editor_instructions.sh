#!/usr/bin/env bash
# Counts the instructions of the editing core alone (terminal::LineEditor)
# per key, with valgrind's callgrind: a count, not a time, the same on a busy
# machine as on an idle one. For each key, at the end and in the middle of a
# line of words of 1,000 and of 100,000 bytes, jukebox_editor_instructions
# presses the key N times in one run and 2N times in another; only the
# presses are collected (--toggle-collect on pressKey), and the difference
# of the two counts divided by N is the count of one press, so that what the
# first presses alone pay cancels out too. A key's count must not grow with
# the line: "grows" when the count at 100,000 exceeds that at 1,000 by more
# than 20 %.
#
# Usage: bench/editor_instructions.sh [program]
#   (default build-bench/jukebox_editor_instructions)
# JUKEBOX_JOBS sets how many valgrind runs go at once (default: the
# processors).
set -euo pipefail
program="${1:-build-bench/jukebox_editor_instructions}"
[[ -x "$program" ]] || {
  echo "no program at $program: build it first (see bench/README.md)" >&2
  exit 1
}
command -v valgrind >/dev/null || {
  echo "valgrind is needed" >&2
  exit 1
}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# key, label, N (the line of 1,000 bytes holds 2N presses of a key that goes
# a word at a time, 40 words, on either side of its middle)
keys=(
  "insert|Insert of a character|100"
  "backward|Backward|100"
  "forward|Forward|100"
  "word-backward|WordBackward|20"
  "word-forward|WordForward|20"
  "delete-backward|DeleteBackward|100"
  "delete-forward|DeleteForward|100"
  "kill-word|KillSpaceWordBackward|20"
  "yank|Yank|100"
  "undo|Undo of a word kill|20"
)
lengths=(1000 100000)
positions=(end middle)

count() {  # key position length presses
  local log="$work/log.$1.$2.$3.$4"
  if ! valgrind --tool=callgrind --callgrind-out-file=/dev/null --collect-atstart=no \
    --toggle-collect='*pressKey*' "$program" "$1" "$2" "$3" "$4" 2>"$log"; then
    echo "failed: $program $1 $2 $3 $4" >&2
    grep -v '^==' "$log" >&2 || true
    return 1
  fi
  grep -Eo 'Collected : [0-9]+' "$log" | grep -Eo '[0-9]+' >"$work/count.$1.$2.$3.$4"
}
export -f count
export program work

for entry in "${keys[@]}"; do
  IFS='|' read -r key _ n <<<"$entry"
  for position in "${positions[@]}"; do
    for length in "${lengths[@]}"; do
      echo "$key $position $length $n"
      echo "$key $position $length $((2 * n))"
    done
  done
done | xargs -P "${JUKEBOX_JOBS:-$(nproc)}" -L 1 bash -c 'count "$@"' _

perKey() {  # key position length n
  local one two
  one="$(cat "$work/count.$1.$2.$3.$4")"
  two="$(cat "$work/count.$1.$2.$3.$((2 * $4))")"
  echo $(((two - one) / $4))
}

printf '%-24s %-7s %12s %12s %7s  %s\n' "key" "where" "at 1,000" "at 100,000" "ratio" "grows"
growing=0
for entry in "${keys[@]}"; do
  IFS='|' read -r key label n <<<"$entry"
  for position in "${positions[@]}"; do
    small="$(perKey "$key" "$position" 1000 "$n")"
    large="$(perKey "$key" "$position" 100000 "$n")"
    verdict="$(awk -v s="$small" -v l="$large" 'BEGIN { print (l > 1.2 * s) ? "grows" : "no" }')"
    [[ "$verdict" == grows ]] && growing=$((growing + 1))
    awk -v label="$label" -v where="$position" -v s="$small" -v l="$large" -v v="$verdict" \
      'BEGIN { printf "%-24s %-7s %12d %12d %7.2f  %s\n", label, where, s, l, (s > 0 ? l / s : 0), v }'
  done
done
echo
if ((growing == 0)); then
  echo "target met: no key's count grows with the line"
else
  echo "target missed: $growing of $((${#keys[@]} * ${#positions[@]})) keys' counts grow with the line"
fi
