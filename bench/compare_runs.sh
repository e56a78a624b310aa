#!/usr/bin/env bash
# Whole-run figures of the distribute program against its uncounted twin:
# instructions executed (callgrind counts instructions, not seconds, so the
# figure repeats on a busy machine) and peak resident memory.
#
#   bench/compare_runs.sh [build directory, default build/bench]
set -euo pipefail

dir=${1:-build/bench}
counted=$dir/driver/distribute
twin=$dir/bench/distribute_twin

for program in "$counted" "$twin"; do
  [ -x "$program" ] || { echo "missing $program: build the bench preset first" >&2; exit 1; }
done

# Both must run the same sweep: the same size lines.
if ! diff <("$counted" | grep -E '^[0-9]+$') <("$twin" | grep -E '^[0-9]+$') >/dev/null; then
  echo "the twin does not run the same sizes as distribute" >&2
  exit 1
fi

instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9][0-9]*\).*/\1/p'
}
peak_kib() {
  /usr/bin/time -f '%M' "$1" 2>&1 >/dev/null | tail -n 1
}

report() {  # what, counted figure, twin figure, unit, target ratio
  awk -v what="$1" -v c="$2" -v t="$3" -v unit="$4" -v target="$5" 'BEGIN {
    ratio = c / t
    printf "%-26s %14d %14d %-12s %6.2fx  (target <= %.1fx: %s)\n", what, c, t, unit, ratio, target,
           ratio <= target ? "met" : "MISSED"
  }'
}

printf '%-26s %14s %14s %-12s %7s\n' "Whole run" "distribute" "twin" "" "ratio"
report "instructions executed" "$(instructions "$counted")" "$(instructions "$twin")" "" 3.5
report "peak resident memory" "$(peak_kib "$counted")" "$(peak_kib "$twin")" "KiB" 1.1
