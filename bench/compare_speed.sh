#!/usr/bin/env bash
# Runs two engine binaries side by side, interleaved round by round so that both
# see the same load on a shared machine, and prints the engine's own figures:
#   search: the "Speed:" summary of "epdtest" over the Bratko-Kopec suite at 1 s
#           a position (thousands of nodes per second);
#   perft:  the speed of the depth-6 line of "perft" from the start position
#           (leaves per millisecond).
# Usage: bench/compare_speed.sh OLD_ENGINE NEW_ENGINE [ROUNDS]   (default 3 rounds)
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 OLD_ENGINE NEW_ENGINE [ROUNDS]" >&2
  exit 2
fi
engines=("$(realpath "$1")" "$(realpath "$2")")
rounds=${3:-3}
suite="$(dirname "$(realpath "$0")")/../tests/data/bratko_kopec.epd"
for e in "${engines[@]}"; do
  [ -x "$e" ] || { echo "$e is no executable" >&2; exit 2; }
done

work=$(mktemp -d)
engine_pid=
cleanup() {
  [ -n "$engine_pid" ] && kill "$engine_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Starts the engine in a fresh directory of its own, standard input held open
# on fd 3: a closed input would stop every search at once.
start_engine() {
  local dir=$1 engine=$2
  rm -rf "$dir" && mkdir -p "$dir"
  printf 'hash: 16\nlog: off\n' > "$dir/belvane.ini"
  cp "$suite" "$dir/bk.epd"
  mkfifo "$dir/in"
  (cd "$dir" && exec "$engine" < in > out 2>&1) &
  engine_pid=$!
  exec 3> "$dir/in"
}

stop_engine() {
  exec 3>&-
  kill "$engine_pid" 2>/dev/null || true
  wait "$engine_pid" 2>/dev/null || true
  engine_pid=
}

# Waits until a line of the engine's output matches the pattern; gives up after
# the given seconds.
wait_for() {
  local out=$1 pattern=$2 seconds=$3
  local waited=0
  until grep -qE "$pattern" "$out" 2>/dev/null; do
    sleep 0.2
    waited=$((waited + 1))
    if [ "$waited" -ge $((seconds * 5)) ]; then
      echo "no line matching '$pattern' in $out after ${seconds}s" >&2
      return 1
    fi
  done
}

# Each measure leaves its figure in `figure`.
figure=

# The search speed of "epdtest" in K nodes/s. The next word would stop the
# running search, so nothing is sent before the summary has been printed.
epd_speed() {
  local dir=$work/epd engine=$1
  start_engine "$dir" "$engine"
  echo "epdtest bk.epd 1" >&3
  wait_for "$dir/out" '^NoSolitions' 120
  echo quit >&3
  stop_engine
  figure=$(sed -n 's/^Speed: \([0-9]*\) KNodes\/sec.*/\1/p' "$dir/out")
}

# Leaves per millisecond of the depth-6 line of "perft"; the command would go on
# to depth 7 without ever reading input, so the engine is ended after that line.
perft_speed() {
  local dir=$work/perft engine=$1
  start_engine "$dir" "$engine"
  echo perft >&3
  wait_for "$dir/out" '^6 [0-9]+ .* speed [0-9]+' 300
  stop_engine
  figure=$(sed -n 's/^6 [0-9]* .* speed \([0-9]*\).*/\1/p' "$dir/out")
}

declare -a epd_results perft_results
for ((r = 1; r <= rounds; ++r)); do
  # The order alternates so that neither binary always runs first.
  if ((r % 2)); then order=(0 1); else order=(1 0); fi
  for i in "${order[@]}"; do
    epd_speed "${engines[$i]}"
    e=$figure
    perft_speed "${engines[$i]}"
    p=$figure
    epd_results[$i]="${epd_results[$i]:-} $e"
    perft_results[$i]="${perft_results[$i]:-} $p"
    printf 'round %d  %-3s  search %6s KNodes/sec  perft %6s leaves/ms  %s\n' \
      "$r" "$([ "$i" = 0 ] && echo old || echo new)" "$e" "$p" "${engines[$i]}"
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
old_epd=$(echo "${epd_results[0]}" | median)
new_epd=$(echo "${epd_results[1]}" | median)
old_perft=$(echo "${perft_results[0]}" | median)
new_perft=$(echo "${perft_results[1]}" | median)
echo
printf 'median of %d rounds     search KNodes/sec   perft leaves/ms\n' "$rounds"
printf 'old %-20s %10s %17s\n' "" "$old_epd" "$old_perft"
printf 'new %-20s %10s %17s\n' "" "$new_epd" "$new_perft"
awk -v a="$old_epd" -v b="$new_epd" -v c="$old_perft" -v d="$new_perft" \
  'BEGIN {printf "new / old %14s %10.2f %17.2f\n", "", (a ? b / a : 0), (c ? d / c : 0)}'
