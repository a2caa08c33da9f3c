#!/usr/bin/env bash
# Runs two builds of cvsim on regression cases and keeps the cases whose outputs differ.
#   compare_case.sh REF NEW RUNS CASE...
# Each CASE folder is laid out like a golden case (tests/golden/run_case.cmake): its files but
# "answers", "about", "no-cv.out" and "expected.*" are the inputs, a marker NAME.directory
# standing for a directory NAME; "answers" is the console input; an empty "cv.out" is made
# unless the case brings one or holds "no-cv.out". Both builds run in the same fresh folder
# RUNS/<case>/run, one after the other, so that nothing about the folder can tell them apart.
# Standard output, standard error, the exit status and every file the folder holds afterwards
# are compared byte for byte. A case that differs keeps its folder RUNS/<case> with both sides
# and "diff"; a case that matches leaves nothing.
set -uo pipefail
ref=$1 new=$2 runs=$3
shift 3

run_side() {  # case folder, binary, side name, the case's folder under RUNS
  local c=$1 bin=$2 side=$3 w=$4
  rm -rf "$w/run" && mkdir -p "$w/run/files" || return 1
  local f
  for f in "$c"/*; do
    case ${f##*/} in
      answers | about | no-cv.out | expected.*) continue ;;
      *.directory) mkdir "$w/run/files/$(basename "$f" .directory)" || return 1 ;;
      *) cp -R "$f" "$w/run/files/" || return 1 ;;
    esac
  done
  [ -e "$c/no-cv.out" ] || [ -e "$w/run/files/cv.out" ] || : > "$w/run/files/cv.out"
  (cd "$w/run/files" && exec timeout 120 "$bin" < "$c/answers" > ../console 2> ../stderr)
  echo $? > "$w/run/status"
  mv "$w/run" "$w/$side"
}

for c in "$@"; do
  name=${c##*/}
  [[ $c == */tests/golden/* ]] && name=golden-$name
  w=$runs/$name
  rm -rf "$w"
  if ! run_side "$c" "$ref" ref "$w" || ! run_side "$c" "$new" new "$w"; then
    echo "the case could not be set up" > "$w/diff"
    continue
  fi
  if grep -qx 124 "$w/ref/status" "$w/new/status"; then
    echo "a run took more than 120 s" > "$w/diff"
  elif diff -r --text "$w/ref" "$w/new" > "$w/diff"; then
    rm -rf "$w"
  fi
done
exit 0
