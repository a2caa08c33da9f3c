#!/usr/bin/env bash
# Compares two builds of cvsim byte for byte on generated cases and on every golden case:
# console, "cv.out", "cv.set", standard error and exit status (`make regress`).
#   regress.sh REF NEW [N [SEED [JOBS]]]
# N cases (default 2000) are written from SEED (default 14) by make_cases (the release build's,
# or MAKE_CASES=path) into build/regress/cases; the golden cases are read from tests/golden.
# JOBS (default 8) cases run at a time. Prints the number of differing cases and the first of them with a short diff,
# and exits 1 if any case differs, 0 if none does.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -ge 2 ] || { echo "usage: regress.sh REF NEW [N [SEED [JOBS]]]" >&2; exit 2; }
ref=$(realpath "$1") new=$(realpath "$2")
n=${3:-2000} seed=${4:-14} jobs=${5:-8}
gen=${MAKE_CASES:-$root/build/release/make_cases}
for bin in "$ref" "$new" "$gen"; do
  [ -x "$bin" ] || { echo "regress: $bin is not a program" >&2; exit 2; }
done
work=$root/build/regress
rm -rf "$work" && mkdir -p "$work/cases" "$work/runs"
"$gen" --seed "$seed" --count "$n" --out "$work/cases"
# A golden case holding "expected.change" shows a change from the frozen console program that
# an issue asked for; the file says which and why. It is left out of the comparison and named.
intended=()
{
  printf '%s\n' "$work"/cases/case-*
  for d in "$root"/tests/golden/*/; do
    [ -f "$d/answers" ] || continue
    if [ -f "$d/expected.change" ]; then
      intended+=("$(basename "$d")")
    else
      echo "${d%/}"
    fi
  done
} > "$work/list"
total=$(wc -l < "$work/list")
if [ ${#intended[@]} -gt 0 ]; then
  echo "regress: ${#intended[@]} golden cases left out, their change intended (expected.change):"
  printf '  %s\n' "${intended[@]}"
fi
xargs -P "$jobs" -n 20 bash "$root/tools/regress/compare_case.sh" "$ref" "$new" "$work/runs" \
  < "$work/list"

mapfile -t differing < <(ls "$work/runs")
if [ ${#differing[@]} -eq 0 ]; then
  echo "regress: $total cases ($n generated from seed $seed, $((total - n)) golden), no difference"
  echo "  reference $ref"
  echo "  new       $new"
  exit 0
fi
first=${differing[0]}
echo "regress: ${#differing[@]} of $total cases differ; the first is $first"
if [[ $first == case-* ]]; then
  echo "  what it is: $(cat "$work/cases/$first/about")"
  echo "  its inputs: $work/cases/$first (again alone: $gen --seed $seed --only $((10#${first#case-})) --out DIR)"
fi
echo "  both runs:  $work/runs/$first/{ref,new}"
head -n 40 "$work/runs/$first/diff"
exit 1
