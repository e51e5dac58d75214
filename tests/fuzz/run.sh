#!/usr/bin/env bash
# Runs the fuzz targets of a build made with -DBELVANE_FUZZ=ON, each for the
# given seconds, starting from its seed corpus in tests/fuzz/corpus/<name>.
# New inputs go to a scratch corpus, never into the tree. Ends with status 1
# when a target finds a crash, a leak or a hang; the input that did it is kept
# and named in the report.
#
#   tests/fuzz/run.sh BUILD_DIR SECONDS [NAME...]   (names without "fuzz_")
set -euo pipefail
cd "$(dirname "$0")/../.."

build=$(cd "$1" && pwd)
seconds=$2
shift 2
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for target in "$build"/fuzz_*; do names+=("$(basename "$target" | sed 's/^fuzz_//')"); done
fi

failed=0
for name in "${names[@]}"; do
  work=$(mktemp -d "${TMPDIR:-/tmp}/belvane_fuzz_${name}_XXXXXX")
  mkdir "$work/corpus"
  # The target's own working directory goes inside too, so that one removal
  # takes everything of a clean run, and a fault keeps it all in one place.
  if TMPDIR="$work" "$build/fuzz_$name" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
      -artifact_prefix="$work/" "$work/corpus" "tests/fuzz/corpus/$name" >"$work/log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log" | grep -o '[0-9]*$' || echo '?')
    echo "fuzz_$name: $runs inputs in $seconds s, no fault"
    rm -rf "$work"
  else
    echo "fuzz_$name: FAULT (log and input in $work)"
    grep -E 'ERROR|SUMMARY|Test unit written' "$work/log" | head -20 || true
    failed=1
  fi
done
exit $failed
