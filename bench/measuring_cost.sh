#!/usr/bin/env bash
# What measuring costs, in instructions executed (callgrind counts
# instructions, not seconds, so the figures repeat on a busy machine). Each
# figure is the difference between two runs of bench/measuring_cost that
# differ in their repetitions only, divided by the difference: start-up and
# set-up cancel out.
#
#   bench/measuring_cost.sh [build directory, default build/bench]
set -euo pipefail

dir=${1:-build/bench}
program=$dir/bench/measuring_cost
[ -x "$program" ] || { echo "missing $program: build the bench preset first" >&2; exit 1; }

instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" "$@" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9][0-9]*\).*/\1/p'
}

# Instructions per repetition: mode, arguments before the count, low and high
# counts.
per_repetition() {
  local low=${*: -2:1} high=${*: -1}
  local args=("${@:1:$#-2}")
  local a b
  a=$(instructions "${args[@]}" "$low")
  b=$(instructions "${args[@]}" "$high")
  awk -v a="$a" -v b="$b" -v n=$((high - low)) 'BEGIN { printf "%.0f", (b - a) / n }'
}

printf '%-44s %14s %14s\n' "One record cycle (pause, resume, record)" "instructions" "target"
for types in 2 4 8 16 22 32; do
  target=-
  [ "$types" = 2 ] && target="<= 2000"
  [ "$types" = 22 ] && target="<= 8000"
  printf '%-44s %14s %14s\n' "  $types registered count vectors" "$(per_repetition record "$types" 1000 3000)" "$target"
done

sweep=$(per_repetition sweep 2 6)
bare=$(per_repetition bare 2 6)
printf '\n%-44s %14s\n' "Sweep of std::sort over n = 1 .. 64" "instructions"
printf '%-44s %14s\n' "  through the runner" "$sweep"
printf '%-44s %14s\n' "  the same calls made bare" "$bare"
awk -v s="$sweep" -v b="$bare" 'BEGIN { printf "%-44s %13.2fx (target <= 2.5x)\n", "  ratio", s / b }'
