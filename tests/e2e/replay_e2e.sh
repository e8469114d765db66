#!/usr/bin/env bash
# End to end: a day recorded with --record and played again with --replay.
#
# On a fresh set, a short day is recorded: a player registers and stops at
# the first wager menu with Ctrl-C. On a copy of the set, --replay plays it
# at the recorded pace (it takes as long as the recording says), stops
# where the recording stops, and leaves the same files. Then a day with a
# bet, a race hurried by F and the quit is recorded, and --replay-fast
# plays it on another copy to the same GAME OVER screen and the same files,
# byte for byte. A recording by another version and a cut one are refused,
# each with its message and exit code 1.
set -euo pipefail
export LC_ALL=C.UTF-8

source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

# The race runs ten times as fast under libfaketime (launch_on_fast_clock);
# the recording's times are on the same clock. No sound here.
GAME_LAUNCHER="env ASAN_OPTIONS=verify_asan_link_order=0"
launch_on_fast_clock 10
FAST_CLOCK=$GAME_LAUNCHER
GAME_LAUNCHER=

FILES="R1.DAT HPD.Dat HRD.Dat HCD.Dat J1.dat P1.DAT races.csv tickets.csv"
"$PREFIX/bin/torvale-newdata" "$WORK/set" --seed 7 >"$WORK/newdata.log" 2>&1 ||
  fail "torvale-newdata failed: $(cat "$WORK/newdata.log")"
for copy in short short-again day day-again foreign cut; do cp -r "$WORK/set" "$WORK/$copy"; done

# The game started in the pane's folder with these arguments and, when
# given, under a launcher; its standard error and exit code land in files.
play() {  # launcher arguments...
  local launcher=$1
  shift
  rm -f "$WORK/exit" "$WORK/pid" "$WORK/stderr"
  type_line "sh -c 'echo \$\$ > $WORK/pid; exec $launcher $PREFIX/bin/torvale $*' 2>$WORK/stderr; echo \$? > $WORK/exit"
  wait_for_file "$WORK/pid" 5 || fail "the game did not start"
}
same_files() {  # what folder-a folder-b
  local f differ=""
  for f in $FILES; do
    [[ -e "$2/$f" || -e "$3/$f" ]] || continue
    cmp -s "$2/$f" "$3/$f" || differ+=" $f"
  done
  expect_eq "$1: every record file and the race log are the same" "${differ:- none differ}" " none differ"
}

# --- A short day at the recorded pace ---------------------------------------
start_pane "$WORK/short"
play "" --record ../short.rec
step "Press Any To Continue" 10
sleep 1
keys Space
step "SET UP PROGRAM" 5 x
step "Enter The Number Of Players" 10
field 1
step "Enter The Initials Of Player 1" 5
field ab
step "NEW PLAYER" 5 Space
step "<X> TO CONTINUE" 5 x
step "<X> Exit Form" 10 x
step " Select  [ ]" 10
sleep 1
keys C-c
expect_eq "Ctrl-C ends the recorded day with 130" "$(game_exit_code 10)" 130
last_ms=$(tail -1 "$WORK/short.rec" | cut -d' ' -f2)
expect_eq "the recording starts with its format and version, then the seed" \
  "$(head -1 "$WORK/short.rec" | cut -d' ' -f1-3) $(sed -n 2p "$WORK/short.rec" | cut -d' ' -f1)" \
  "torvale-recording 1 torvale seed"
expect_eq "the interrupted recording has no end line" "$(grep -c ' end$' "$WORK/short.rec" || true)" 0

start_pane "$WORK/short-again"
started=$(date +%s%N)
play "" --replay ../short.rec
code=$(game_exit_code 30)
took_ms=$((($(date +%s%N) - started) / 1000000))
expect_eq "the replay stops where the recording does, with 0" "$code" 0
if ((took_ms >= last_ms)); then
  pass "the replay at the recorded pace took ${took_ms} ms for ${last_ms} ms recorded"
else
  fail "the replay took ${took_ms} ms, the recording ${last_ms} ms"
fi
if grep -q "stopped where its recording ends" "$WORK/stderr"; then
  pass "the replay says it stopped where its recording ends"
else
  fail "the replay's message: $(cat "$WORK/stderr")"
fi
check_terminal_sane "after the replay stopped"
same_files "the short day" "$WORK/short" "$WORK/short-again"

# --- A day with a race, replayed hurried ------------------------------------
start_pane "$WORK/day"
play "$FAST_CLOCK" --record ../day.rec
step "Press Any To Continue" 10 Space
step "SET UP PROGRAM" 5 x
step "Enter The Number Of Players" 10
field 1
step "Enter The Initials Of Player 1" 5
field cd
step "NEW PLAYER" 5 Space
step "<X> TO CONTINUE" 5 x
step "<X> Exit Form" 10 x
step " Select  [ ]" 10 w w
win_bet_and_off 3 10
step "AND THERE THEY GO" 30 F
step "THE RACE IS OFFICIAL" 60
step "<C> Chart" 10 X
step "PLAYER # 1.  CD" 5 X
step "Player Standings" 5 Q
step "Are You Sure ?" 5 Y
step "GAME OVER" 10
expect_eq "the recorded day ends with 0" "$(game_exit_code 10)" 0
# The game's last screen (GAME OVER after the quit), left in the terminal
# below the command line.
last_screen() { pane_text | sed -n '/GAME OVER/,$p' | sed '/^ *$/d'; }
last_screen >"$WORK/recorded-screen"
expect_eq "the recording ends with the end of the day" "$(tail -1 "$WORK/day.rec" | cut -d' ' -f3)" end
if grep -q ' key F$' "$WORK/day.rec"; then pass "F is in the recording"; else fail "no F recorded"; fi

start_pane "$WORK/day-again"
play "" --replay-fast ../day.rec
expect_eq "the hurried replay ends with 0" "$(game_exit_code 30)" 0
step "GAME OVER" 5
if diff <(last_screen) "$WORK/recorded-screen" >"$WORK/screen-diff"; then
  pass "the replay leaves the same last screen"
else
  fail "the last screens differ: $(head -20 "$WORK/screen-diff")"
fi
if grep -q "played the day to its end" "$WORK/stderr"; then
  pass "the replay says it played the day to its end"
else
  fail "the replay's message: $(cat "$WORK/stderr")"
fi
[[ -s "$WORK/day-again/tickets.csv" ]] || fail "the replay wrote no tickets.csv"
same_files "the day with a race" "$WORK/day" "$WORK/day-again"
check_terminal_sane "after the hurried replay"

# --- Refused recordings -----------------------------------------------------
sed '1s/torvale [^ ]*$/torvale 0.0.9/' "$WORK/day.rec" >"$WORK/foreign.rec"
version=$(head -1 "$WORK/day.rec" | cut -d' ' -f4)
start_pane "$WORK/foreign"
play "" --replay ../foreign.rec
expect_eq "a recording by another version: exit 1" "$(game_exit_code 10)" 1
expect_eq "the message names the file and both versions" "$(cat "$WORK/stderr")" \
  "torvale: the recording ../foreign.rec was made by torvale \"0.0.9\", and this is torvale $version: another version may play the day otherwise"
head -c 300 "$WORK/day.rec" >"$WORK/cut.rec"
start_pane "$WORK/cut"
play "" --replay-fast ../cut.rec
expect_eq "a cut recording: exit 1" "$(game_exit_code 10)" 1
if grep -q "^torvale: the recording ../cut.rec is damaged: line [0-9]* is cut off$" "$WORK/stderr"; then
  pass "the cut recording is refused, naming the file and the line"
else
  fail "the cut recording's message: $(cat "$WORK/stderr")"
fi
for copy in foreign cut; do same_files "a refused replay touches nothing" "$WORK/set" "$WORK/$copy"; done

echo "$PASSES passed, $FAILURES failed"
((FAILURES == 0))
