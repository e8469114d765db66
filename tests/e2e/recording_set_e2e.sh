#!/usr/bin/env bash
# End to end: a recording names the set and the day it was made on.
#
# A short day is recorded (the title, the setup, Ctrl-C): its heading names
# the set and the day. Replayed on the same set one day further on, or on
# another set, it is refused before a file is written, naming the file and
# what differs. Replayed on a copy whose update journal is a FIFO, the game
# sets the FIFO aside and says so on a line of its own, apart from the
# replay's own message. A recording path that is a file of the set is
# refused in a real terminal too, before the screen is taken.
set -euo pipefail
export LC_ALL=C.UTF-8

source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

FILES="R1.DAT HPD.Dat HRD.Dat HCD.Dat J1.dat P1.DAT races.csv tickets.csv TRACK.TXT"
newdata() { "$PREFIX/bin/torvale-newdata" "$@" >"$WORK/newdata.log" 2>&1 || fail "torvale-newdata $*"; }
newdata "$WORK/set" --seed 7
newdata "$WORK/other" --seed 8
for copy in later aside; do cp -r "$WORK/set" "$WORK/$copy"; done

# The game in the pane's folder with these arguments; its standard error
# and exit code land in files.
game() {
  rm -f "$WORK/exit" "$WORK/pid" "$WORK/stderr"
  type_line "sh -c 'echo \$\$ > $WORK/pid; exec $PREFIX/bin/torvale $*' 2>$WORK/stderr; echo \$? > $WORK/exit"
  wait_for_file "$WORK/pid" 5 || fail "the game did not start"
}
# The folder's files, each with its digest, for a before and an after.
files_of() { (cd "$1" && for f in $FILES; do [[ -e $f ]] && md5sum "$f"; done) || true; }

start_pane "$WORK/set"
game --record ../short.rec
step "Press Any To Continue" 10 Space
step "SET UP PROGRAM" 5
keys C-c
expect_eq "Ctrl-C ends the recorded day with 130" "$(game_exit_code 10)" 130
day=$(day_in_settings "$WORK/later")
expect_eq "the heading's fifth line names the set and the day" \
  "$(sed -n 5p "$WORK/short.rec" | cut -d' ' -f1,2,4,5,6)" "set digest day $day settings"

# The same set, its settings one day further on.
printf "\\x$(printf %02x $((day + 1)))" | dd of="$WORK/later/R1.DAT" bs=1 count=1 conv=notrunc 2>/dev/null
for copy in later other; do
  files_of "$WORK/$copy" >"$WORK/$copy.before"
  start_pane "$WORK/$copy"
  game --replay-fast ../short.rec
  expect_eq "a replay on $copy: exit 1" "$(game_exit_code 10)" 1
  expect_eq "a refused replay on $copy writes nothing" "$(files_of "$WORK/$copy")" "$(cat "$WORK/$copy.before")"
done
expect_eq "on another set, the message says it is another set" "$(cat "$WORK/stderr")" \
  "torvale: the recording ../short.rec was recorded on another data set: its horses are not this set's. Nothing was written."
start_pane "$WORK/later"
game --replay-fast ../short.rec
game_exit_code 10 >/dev/null
expect_eq "on the set one day on, the message says which days" "$(cat "$WORK/stderr")" \
  "torvale: the recording ../short.rec was recorded at the start of day $day of this set, and the set is at day $((day + 1)) now. Nothing was written."

mkfifo "$WORK/aside/UPDATE.JNL"
start_pane "$WORK/aside"
game --replay-fast ../short.rec
expect_eq "the replay stops where the recording does, with 0" "$(game_exit_code 20)" 0
expect_eq "the set-aside notice and the replay's message: a line each" \
  "$(cut -d' ' -f1-2 "$WORK/stderr" | sort | tr '\n' '|')" "torvale: ./UPDATE.JNL|torvale: the|"
if grep -q "^torvale: the replay of ../short.rec stopped where its recording ends" "$WORK/stderr"; then
  pass "the replay's message stands on its own line"
else
  fail "the replay's messages: $(cat "$WORK/stderr")"
fi

files_of "$WORK/set" >"$WORK/set.before"
start_pane "$WORK/set"
game --record p1.dat
expect_eq "a recording over the player file: exit 1" "$(game_exit_code 10)" 1
expect_eq "it is refused naming the path and the file" "$(cat "$WORK/stderr")" \
  "torvale: cannot write the recording at p1.dat: it is $WORK/set/P1.DAT, the player file of the data set in $WORK/set. Nothing was written."
expect_eq "and nothing is written" "$(files_of "$WORK/set")" "$(cat "$WORK/set.before")"
check_terminal_sane "after a refused recording path"

echo "$PASSES passed, $FAILURES failed"
((FAILURES == 0))
