#!/usr/bin/env bash
# End to end: the installed game in a real terminal.
#
# Installs the build with `make install` into a scratch prefix, makes a data
# set with the installed torvale-newdata, and plays the installed torvale in
# a tmux pane of 80x25, run from a plain shell in that pane as a player
# would: the title picture and the setup screen as the pane shows them, the
# settings file moved on to the next day, Ctrl-C, SIGTERM, the other signals
# that end a program and a crash each leaving the pane's terminal sane,
# bytes that are no character, output or input that is not a terminal,
# Ctrl-S, broken data sets, a file error after the screen was taken over, a
# terminal that is too small, and no CPU used while the game waits for a key.
set -euo pipefail
export LC_ALL=C.UTF-8  # ${line:column:length} then counts characters

source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

# --- A fresh data set ------------------------------------------------------
DAY="$WORK/day"
if "$PREFIX/bin/torvale-newdata" "$DAY" --seed 42 >"$WORK/newdata.log" 2>&1; then
  pass "torvale-newdata made a set"
else
  fail "torvale-newdata failed: $(cat "$WORK/newdata.log")"
fi
for file in R1.DAT HPD.Dat HRD.Dat HCD.Dat J1.dat P1.DAT; do
  [[ -s "$DAY/$file" ]] || fail "the fresh set has no $file"
done
FIRST_DAY=$(day_in_settings "$DAY")

# --- The title screen, no CPU while it waits, Ctrl-C -------------------------
start_pane "$DAY"
run_game
if wait_for_text "Press Any To Continue"; then
  expect_eq "title at column 3 of row 3" "$(text_at 3 3 11)" "    TORVALE"
  expect_eq "key prompt at column 30 of row 21" "$(text_at 30 21 21)" "Press Any To Continue"
  expect_eq "the track's top rail, row 1" "$(text_at 30 1 4)" "╔╤╤╤"
  expect_eq "the infield, row 5" "$(text_at 36 5 3)" "╔░░"
  expect_eq "the track's inner side, row 6" "$(text_at 65 6 1)" "╢"
  expect_eq "the dark shade of the post, row 9" "$(text_at 40 9 1)" "▓"
  expect_eq "the bottom rail, row 11" "$(text_at 70 11 3)" "╤╩╤"
  expect_eq "the cursor is hidden on the title" "$(T display -p -t "$PANE" '#{cursor_flag}')" 0

  check_idle_cpu "waiting for a key" 5

  T send-keys -t "$PANE" C-c
  expect_eq "Ctrl-C at the title ends the game with 130" "$(game_exit_code 5)" 130
  if pane_text | grep -qF "Press Any To Continue"; then fail "the title is still on the shell's screen"; fi
  check_terminal_sane "after Ctrl-C"
else
  fail "the title screen did not show"
  show_pane
fi

# --- A paste of a megabyte at the title ------------------------------------
# The title takes its one key, the setup the few it can use; the rest is
# dropped unread, and the setup answers the next keys at once.
start_pane "$DAY"
run_game
if wait_for_text "Press Any To Continue"; then
  head -c 1048576 /dev/zero | tr '\0' z >"$WORK/paste"
  before=$(cpu_ticks "$(cat "$WORK/pid")")
  T load-buffer "$WORK/paste"
  T paste-buffer -t "$PANE"
  wait_for_text "SET UP PROGRAM" 20 || fail "the paste did not get past the title"
  # Keys typed while the paste still arrives go with it: typed again until
  # one is taken (a 1 taken as the answer to 1 is no Y either).
  tries=20
  until ((tries-- == 0)); do
    T send-keys -t "$PANE" 1 n
    wait_for_text "Color Off" 1 && break
  done
  if [[ "$(text_at 56 3 9)" == "Color Off" ]]; then
    pass "after the paste the setup answers 1 then N"
  else
    fail "after the paste the setup does not answer"
    show_pane
  fi
  used=$(($(cpu_ticks "$(cat "$WORK/pid")") - before))
  if ((used < 100)); then pass "the paste took $used ticks of CPU"; else
    fail "the paste took $used ticks of CPU"
  fi
  T send-keys -t "$PANE" C-c
  expect_eq "Ctrl-C after the paste ends the game with 130" "$(game_exit_code 5)" 130
  check_terminal_sane "after the paste"
else
  fail "the title screen did not show"
  show_pane
fi

# --- The setup screen, the next day's number, SIGTERM ----------------------
start_pane "$DAY"
run_game
if wait_for_text "Press Any To Continue" && T send-keys -t "$PANE" Space &&
  wait_for_text "SET UP PROGRAM"; then
  expect_eq "setup title at column 32 of row 1" "$(text_at 32 1 14)" "SET UP PROGRAM"
  expect_eq "the colour question, row 3" "$(text_at 3 3 40)" \
    "1.  Do You Have A Color Monitor ? Y/N   "
  expect_eq "the key bar of the setup, row 25" "$(text_at 21 25 39)" \
    "<X> To Exit Setup  or  Select To Change"
  T send-keys -t "$PANE" 1 n
  wait_for_text "Color Off" 5 || true
  expect_eq "1 then N sets colour off" "$(text_at 45 3 3)$(text_at 56 3 9)" "[N]Color Off"
  # Arrow and function keys are keys the game ignores here; they must not
  # upset the next answers.
  T send-keys -t "$PANE" Up F5 Escape
  sleep 0.3  # so that the Escape is not taken for the start of Alt-1
  T send-keys -t "$PANE" 1 y
  wait_for_text "Color On" 5 || true
  expect_eq "1 then Y after arrow keys sets colour on" "$(text_at 45 3 3)$(text_at 56 3 8)" \
    "[Y]Color On"
  T send-keys -t "$PANE" x
  tries=50
  while ((tries-- > 0)) && [[ "$(day_in_settings "$DAY")" == "$FIRST_DAY" ]]; do sleep 0.1; done
  expect_eq "X wrote the next day into R1.DAT" "$(day_in_settings "$DAY")" "$((FIRST_DAY + 1))"
  sleep 0.5
  kill -TERM "$(cat "$WORK/pid")"
  expect_eq "SIGTERM ends the game with 143" "$(game_exit_code 5)" 143
  check_terminal_sane "after SIGTERM"
else
  fail "the setup screen did not show"
  show_pane
fi

# --- A terminal too small, then large enough again -------------------------
start_pane "$DAY"
run_game
if wait_for_text "Press Any To Continue"; then
  T resize-window -t "$PANE" -x 60 -y 20
  if wait_for_text "this one has 60x20" 5; then
    pass "a 60x20 terminal gets the message"
    pane_text | grep -qF "Torvale needs a terminal of at least 80 columns and 25 rows;" ||
      fail "the message's first line is not as expected"
  else
    fail "no message for a 60x20 terminal"
    show_pane
  fi
  T resize-window -t "$PANE" -x 80 -y 25
  if wait_for_text "Press Any To Continue" 5; then
    expect_eq "the title is drawn again at 80x25" "$(text_at 3 3 11)" "    TORVALE"
  else
    fail "the title did not come back"
    show_pane
  fi
  T resize-window -t "$PANE" -x 70 -y 25
  wait_for_text "70x25" 5 || fail "no message for a 70x25 terminal"
  T send-keys -t "$PANE" q
  expect_eq "Q at the message ends the game cleanly" "$(game_exit_code 5)" 0
  T resize-window -t "$PANE" -x 80 -y 25
  check_terminal_sane "after quitting a small terminal"
else
  fail "the title screen did not show"
  show_pane
fi

# A game started in a small terminal waits with the message, then begins.
start_pane "$DAY"
T resize-window -t "$PANE" -x 72 -y 22
run_game
if wait_for_text "72x22" 5; then
  pass "a game started at 72x22 shows the message first"
else
  fail "no message for a game started at 72x22"
  show_pane
fi
T resize-window -t "$PANE" -x 80 -y 25
if wait_for_text "Press Any To Continue" 5; then
  expect_eq "then the title at 80x25" "$(text_at 3 3 11)" "    TORVALE"
else
  fail "the title did not follow"
  show_pane
fi
T send-keys -t "$PANE" C-c
expect_eq "Ctrl-C there ends the game with 130" "$(game_exit_code 5)" 130

# --- Undecodable bytes at a prompt ------------------------------------------
# What a Latin-1 terminal sends for an e with an acute accent, or an Alt key
# sent as an 8-bit byte: no character in UTF-8, and no end of the input.
start_pane "$DAY"
run_game
if wait_for_text "Press Any To Continue" && T send-keys -t "$PANE" Space &&
  wait_for_text "SET UP PROGRAM"; then
  for _ in 1 2 3; do
    T send-keys -t "$PANE" -H e9
    sleep 0.3
  done
  expect_eq "bytes 0xE9 at the setup prompt leave the game running" \
    "$(cat "$WORK/exit" 2>/dev/null || echo running)" running
  expect_eq "and the setup screen still shown" "$(text_at 32 1 14)" "SET UP PROGRAM"
  T send-keys -t "$PANE" 1 n
  if wait_for_text "Color Off" 5; then
    pass "the next keys are read as ever"
  else
    fail "the keys after the bytes 0xE9 were not read"
    show_pane
  fi
  T send-keys -t "$PANE" C-c
  expect_eq "then Ctrl-C ends the game with 130" "$(game_exit_code 5)" 130
else
  fail "the setup screen did not show"
  show_pane
fi

# --- Standard output or input that is not a terminal ---------------------------
# The game needs its screen: it says so on standard error at once, touches
# neither the terminal nor the files, and exits non-zero.
check_not_a_terminal() {  # what redirections-of-the-game what-follows message
  local day
  day=$(day_in_settings "$DAY")
  start_pane "$DAY"
  # The exit code is the game's own, taken inside the group, not a pipe's.
  type_line "{ $PREFIX/bin/torvale $2; echo \$? > $WORK/exit; } $3"
  expect_eq "$1: refused with 1" "$(game_exit_code 5)" 1
  if pane_text | grep -qF "torvale: $4"; then
    pass "$1: the message says so"
  else
    fail "$1: no message [$4]"
    show_pane
  fi
  expect_eq "$1: the day is not moved on" "$(day_in_settings "$DAY")" "$day"
  check_terminal_sane "$1"
}
check_not_a_terminal "stdout to a file" ">$WORK/out.txt" "" "standard output is not a terminal"
if [[ -s "$WORK/out.txt" ]]; then fail "the game wrote into the file: $(head -c 200 "$WORK/out.txt")"; fi
check_not_a_terminal "stdout to a pipe" "" "| cat" "standard output is not a terminal"
check_not_a_terminal "stdin from /dev/null" "</dev/null" "" "standard input is not a terminal"

# --- Other signals that would end the program --------------------------------
for signal in USR1 PIPE ALRM; do
  start_pane "$DAY"
  run_game
  if wait_for_text "Press Any To Continue"; then
    kill -"$signal" "$(cat "$WORK/pid")"
    expect_eq "SIG$signal ends the game with 128 + its number" "$(game_exit_code 5)" \
      $((128 + $(kill -l "$signal")))
    check_terminal_sane "after SIG$signal"
  else
    fail "the title screen did not show"
    show_pane
  fi
done

# --- Ctrl-S is a key: it stops no output, so a SIGTERM ends the game at once ---
start_pane "$DAY"
run_game
if wait_for_text "Press Any To Continue" && T send-keys -t "$PANE" Space &&
  wait_for_text "SET UP PROGRAM"; then
  T send-keys -t "$PANE" C-s
  sleep 0.3
  T send-keys -t "$PANE" 1 n
  if wait_for_text "Color Off" 5; then
    pass "after Ctrl-S the screen still follows the keys"
  else
    fail "after Ctrl-S the screen no longer changes"
  fi
  kill -TERM "$(cat "$WORK/pid")"
  expect_eq "SIGTERM after Ctrl-S ends the game at once with 143" "$(game_exit_code 2)" 143
  T send-keys -t "$PANE" C-q  # lets a game stopped by flow control go, whatever happened
  game_exit_code 5 >/dev/null
  check_terminal_sane "after Ctrl-S and SIGTERM"
else
  fail "the setup screen did not show"
  show_pane
fi

# --- A terminal that cannot place the cursor --------------------------------
start_pane "$DAY"
type_line "TERM=dumb $PREFIX/bin/torvale; echo \$? > $WORK/exit"
expect_eq "TERM=dumb is refused with 1" "$(game_exit_code 5)" 1
if pane_text | grep -qF "torvale: this terminal (TERM=dumb) cannot place the cursor"; then
  pass "TERM=dumb gets a message"
else
  fail "no message for TERM=dumb"
  show_pane
fi

# --- A crash ---------------------------------------------------------------
start_pane "$DAY"
run_game
if wait_for_text "Press Any To Continue"; then
  kill -SEGV "$(cat "$WORK/pid")"
  code=$(game_exit_code 10)
  if [[ "$code" =~ ^[0-9]+$ && "$code" != 0 ]]; then
    pass "a crash ends the game with $code"
  else
    fail "a crash gave exit code [$code]"
  fi
  check_terminal_sane "after a crash"
else
  fail "the title screen did not show"
  show_pane
fi

# --- A file error after the screen was taken over ---------------------------
BROKEN="$WORK/broken-later"
cp -r "$DAY" "$BROKEN"
start_pane "$BROKEN"
run_game
if wait_for_text "Press Any To Continue"; then
  # The settings file becomes a folder that the new settings cannot replace.
  rm "$BROKEN/R1.DAT"
  mkdir -p "$BROKEN/R1.DAT/in-the-way"
  T send-keys -t "$PANE" Space
  wait_for_text "SET UP PROGRAM" 5 || fail "the setup screen did not show"
  T send-keys -t "$PANE" x
  expect_eq "a settings file that cannot be written ends with 1" "$(game_exit_code 5)" 1
  if pane_text | grep -q "torvale: cannot .*R1.DAT"; then
    pass "the message names R1.DAT and is shown after the terminal is back"
  else
    fail "no message naming R1.DAT on the shell's screen"
    show_pane
  fi
  check_terminal_sane "after a file error"
else
  fail "the title screen did not show"
  show_pane
fi

# --- Broken data sets -------------------------------------------------------
check_broken_set() {  # what folder file
  local code day
  day=$(day_in_settings "$2")
  start_pane "$2"
  run_game
  code=$(game_exit_code 5)
  if [[ "$code" =~ ^[0-9]+$ && "$code" != 0 ]]; then
    pass "$1: exit code $code"
  else
    fail "$1: exit code [$code]"
  fi
  if pane_text | grep -q "torvale: .*$3"; then
    pass "$1: the message names $3"
  else
    fail "$1: no message naming $3"
    show_pane
  fi
  expect_eq "$1: the day is not moved on" "$(day_in_settings "$2")" "$day"
  check_terminal_sane "$1"
}
TRUNCATED="$WORK/truncated"
cp -r "$DAY" "$TRUNCATED"
truncate -s 1000 "$TRUNCATED/HPD.Dat"
check_broken_set "a truncated horse file" "$TRUNCATED" "HPD.Dat"
MISSING="$WORK/missing"
cp -r "$DAY" "$MISSING"
rm "$MISSING/J1.dat"
check_broken_set "a missing jockey file" "$MISSING" "J1.dat"
# A past race ridden by jockey 25 of 24: the horse file is named, with its
# record and field, and the day stays.
BAD_JOCKEY="$WORK/bad-jockey"
cp -r "$DAY" "$BAD_JOCKEY"
printf '\031\000' | dd of="$BAD_JOCKEY/HRD.Dat" bs=1 seek=$((17 * 269 + 25)) conv=notrunc 2>/dev/null
check_broken_set "a jockey number out of range" "$BAD_JOCKEY" \
  "record 17 of ./HRD.Dat: its field ppJockeyNo"
# Folders of the files' names, large enough by their size: refused before
# the day is moved on.
for file in P1.DAT J1.dat; do
  FOLDER_SET="$WORK/folder-$file"
  cp -r "$DAY" "$FOLDER_SET"
  rm "$FOLDER_SET/$file"
  mkdir "$FOLDER_SET/$file"
  check_broken_set "a folder named $file" "$FOLDER_SET" "$file: it is a folder"
done

echo "$PASSES passed, $FAILURES failed"
((FAILURES == 0))
