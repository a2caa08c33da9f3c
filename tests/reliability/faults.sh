#!/usr/bin/env bash
# Fault-injection runs of cvsim, one case per call: faults.sh PROGRAM CASE (or --list).
#
# Only the faults that need the operating system's help are here: a file the program may not
# read or write (another user), a device that refuses writes (/dev/full), a file-size limit.
# Every other fault (missing, stale or odd files, decks and console input that end early or
# break the list) is a golden case under tests/golden/.
#
# Each case runs the program in a fresh temporary directory, with a long earlier "cv.out"
# wherever the file can exist, and checks the exit status, the first line of standard error
# exactly, the console, and what "cv.out" and "cv.set" hold afterwards. Where a fatal end
# comes after records were written, "cv.out" must equal the "cv.out" of a normal run that
# stops at the same point (the step count 0 at the next batch prompt): every record written
# before the failure is there and nothing of the earlier contents follows it.
# Exit status 0: passed; 1: failed; 77: the case cannot be arranged here (skipped).
set -u

cases=(
  cv-out-unwritable cv-out-full cv-out-fills-during-steps cv-set-too-large deck-unreadable
)
if [ "${1:-}" = --list ]; then
  printf '%s\n' "${cases[@]}"
  exit 0
fi

program=$(readlink -f "$1")
name=$2
top=$(mktemp -d /tmp/cvsim-fault-XXXXXX)
trap 'chmod -R u+rwx "$top" 2>/dev/null; rm -rf "$top"' EXIT
run_dir=$top/run
ref_dir=$top/ref
mkdir "$run_dir" "$ref_dir"
failed=0

fail() {
  echo "FAIL ($name): $*" >&2
  failed=1
}

# The three-node network with the print controls mprt 1, mprtflg 0 (a report at every step
# of a batch whose mprt is 1). $1 is iset.
three_node_deck() {
  printf '%s\n' "$1" "three nodes for fault injection" "1 0" "3 2" "0.01" "2" "1 1" "3 1" \
    "1 1 2 1.0 2.0 0.5 0.0 20.0" "2 2 3 1.0 2.0 0.5 0.0 20.0" \
    "1 1.0 100.0 1000.0 500.0 0.0 0.0" "2 1.0 10.0 950.0 500.0 0.0 0.0" \
    "3 1.0 100.0 900.0 500.0 0.0 0.0"
}

# An earlier "cv.out" far longer than anything a case writes (and than one output buffer).
earlier_report() {
  local i
  for ((i = 1; i <= 4000; ++i)); do
    printf 'earlier report line %05d ..................................\r\n' "$i"
  done >"$1"
}

# Runs the program in $run_dir with console input $1 (a text); leaves `status`.
# Further arguments are a command prefix (an unprivileged user).
run() {
  local answers=$1
  shift
  printf '%s' "$answers" >"$top/answers"
  (cd "$run_dir" && "$@" "$program" <"$top/answers" >"$top/console" 2>"$top/stderr")
  status=$?
}

# A normal run in $ref_dir on the deck $1 (copied from $run_dir before the fault run changes
# anything) with console input $2; leaves $ref_dir/cv.out, cv.set and $top/ref.console.
reference() {
  cp "$1" "$ref_dir/"
  : >"$ref_dir/cv.out"
  printf '%s' "$2" >"$top/ref.answers"
  (cd "$ref_dir" && "$program" <"$top/ref.answers" >"$top/ref.console" 2>"$top/ref.stderr")
  local ref_status=$?
  [ "$ref_status" = 0 ] || fail "reference run ended with status $ref_status"
}

expect_status() {
  [ "$status" = "$1" ] || fail "exit status $status, expected $1"
}

expect_error() {
  local first
  first=$(head -n 1 "$top/stderr")
  [ "$first" = "$1" ] || fail "standard error begins \"$first\", expected \"$1\""
}

# The console holds exactly the text $1.
expect_console() {
  printf '%s' "$1" | cmp -s - "$top/console" || fail "console differs: $(od -c "$top/console" | head)"
}

expect_same() {
  cmp -s "$1" "$2" || fail "$1 differs from $2"
}

# $1 is a proper prefix of $2.
expect_prefix() {
  local n
  n=$(stat -c %s "$1")
  [ "$n" -lt "$(stat -c %s "$2")" ] || fail "$1 is not shorter than $2"
  cmp -s -n "$n" "$1" "$2" || fail "$1 is not the beginning of $2"
}

# A fatal end that wrote no record to "cv.out": it still holds its earlier contents, and
# "cv.set" was not made.
expect_untouched() {
  expect_same "$run_dir/cv.out" "$top/earlier"
  [ ! -e "$run_dir/cv.set" ] || fail "cv.set was created"
}

# The command prefix that runs the program as a user without access to a file mode 000:
# nothing when the test does not run as root, setpriv to nobody when it does. Returns 1
# (skip) when neither works.
unprivileged=()
find_unprivileged_user() {
  if [ "$(id -u)" != 0 ]; then
    unprivileged=()
  elif command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    unprivileged=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
    "${unprivileged[@]}" true 2>/dev/null || return 1
    # The user must reach the program and the work folder.
    "${unprivileged[@]}" test -x "$program" || return 1
  else
    return 1
  fi
  chmod 755 "$top"
  chmod 777 "$run_dir"
  local probe=$run_dir/.probe
  : >"$probe"
  chmod 000 "$probe"
  if "${unprivileged[@]}" test -r "$probe"; then
    rm -f "$probe"
    return 1
  fi
  rm -f "$probe"
  return 0
}

earlier_report "$top/earlier"
if [ "$name" != cv-out-full ]; then
  cp "$top/earlier" "$run_dir/cv.out"
fi

case "$name" in
  cv-out-unwritable)
    find_unprivileged_user || exit 77
    three_node_deck 0 >"$run_dir/d.deck"
    chmod 444 "$run_dir/cv.out"
    run $'d.deck\n0 0 0\n' "${unprivileged[@]}"
    expect_status 1
    expect_error "cvsim: severe (9): permission to access file denied, unit 10, file cv.out"
    expect_console ""
    expect_untouched
    ;;
  deck-unreadable)
    find_unprivileged_user || exit 77
    three_node_deck 0 >"$run_dir/d.deck"
    chmod 000 "$run_dir/d.deck"
    chmod 666 "$run_dir/cv.out"
    run $'d.deck\n0 0 0\n' "${unprivileged[@]}"
    expect_status 1
    expect_error "cvsim: severe (9): permission to access file denied, unit 9, file d.deck"
    expect_console $'Provide name of the input file:\n \n'
    expect_untouched
    ;;
  cv-out-full)
    [ -w /dev/full ] || exit 77
    ln -s /dev/full "$run_dir/cv.out"
    three_node_deck 0 >"$run_dir/d.deck"
    run $'d.deck\n5 0.01 1\n0 0 0\n'
    expect_status 1
    expect_error "cvsim: severe (38): error during write, unit 10, file cv.out"
    # The model report's flush at the end of the input phase fails: no batch prompt follows.
    expect_console $'Provide name of the input file:\n \n'
    ;;
  cv-out-fills-during-steps)
    # A file-size limit of 4096 bytes, SIGXFSZ ignored: once "cv.out" reaches it, write
    # returns EFBIG. The model report fits; a step report's flush fails part way.
    three_node_deck 0 >"$run_dir/d.deck"
    reference "$run_dir/d.deck" $'d.deck\n20 0.01 1\n0 0 0\n'
    limit=4096
    [ "$(stat -c %s "$ref_dir/cv.out")" -gt "$limit" ] || fail "the reference report fits the limit"
    run $'d.deck\n20 0.01 1\n0 0 0\n' bash -c 'trap "" XFSZ; ulimit -f 4; exec "$0"'
    expect_status 1
    expect_error "cvsim: severe (38): error during write, unit 10, file cv.out"
    expect_prefix "$run_dir/cv.out" "$ref_dir/cv.out"
    [ "$(stat -c %s "$run_dir/cv.out")" = "$limit" ] || fail "cv.out does not reach the limit"
    expect_prefix "$top/console" "$top/ref.console"
    # The run stops at the step whose report's flush failed: the console shows the reports
    # up to that step and no further one. A report in "cv.out" begins 4 bytes ("  \r\n")
    # before its time line, and the failing step's report is the last one begun within the
    # limit.
    begun=0
    while read -r offset; do
      [ $((offset - 4)) -lt "$limit" ] && begun=$((begun + 1))
    done < <(grep -b 'time(seconds)' "$ref_dir/cv.out" | cut -d: -f1)
    shown=$(grep -c 'time(seconds)' "$top/console")
    [ "$shown" = "$begun" ] || fail "console shows $shown step reports, expected $begun"
    [ "$begun" -ge 1 ] && [ "$begun" -lt 20 ] || fail "the limit falls outside the steps"
    ;;
  cv-set-too-large)
    # "cv.set" is created new by the run, so the limit on the file size is what makes its
    # writes fail: 2048 bytes (ulimit -f 2), SIGXFSZ ignored so that write returns EFBIG.
    # The three-node model report (under 2048 bytes) fits, its dump does not.
    three_node_deck 1 >"$run_dir/d.deck"
    reference "$run_dir/d.deck" $'d.deck\n0 0 0\n'
    [ "$(stat -c %s "$ref_dir/cv.out")" -lt 2048 ] || fail "the reference report exceeds the limit"
    [ "$(stat -c %s "$ref_dir/cv.set")" -gt 2048 ] || fail "the reference dump fits the limit"
    run $'d.deck\n5 0.01 1\n0 0 0\n' bash -c 'trap "" XFSZ; ulimit -f 2; exec "$0"'
    expect_status 1
    expect_error "cvsim: severe (38): error during write, unit 11, file cv.set"
    # The flush at the end of the input phase writes "cv.out" first, then fails on "cv.set";
    # the run stops there, before the batch prompt.
    expect_same "$run_dir/cv.out" "$ref_dir/cv.out"
    expect_prefix "$run_dir/cv.set" "$ref_dir/cv.set"
    [ "$(stat -c %s "$run_dir/cv.set")" = 2048 ] || fail "cv.set does not reach the limit"
    expect_console $'Provide name of the input file:\n \n'
    ;;
  *)
    echo "no such case: $name" >&2
    exit 1
    ;;
esac

exit "$failed"
