#!/usr/bin/env bash
# End to end: a whole day of nine races as a player who has seen a race
# often enough plays it: F in every race.
#
# One new player; the help page at the first wager menu and the menu back
# as it was; a win & place bet whose cost shows before Y; a second game in
# the folder told the folder's full path; a printed result that says where
# it went; in every race F as soon as the race screen shows, the FAST mark
# while the race runs and gone with the result, and the time from the race
# screen to the official result (the 2 s before the approach to the gate,
# which F leaves as they are, included); after the ninth race the standings say
# <*> End Of Day. Then a day started with --fast runs its race hurried
# without a key.
#
# The races run on the game's clock of waits, ten times as fast under
# libfaketime (E2E_RATE=1 plays at the real pace). E2E_HURRY=0 plays the
# same day without F, to time the races at their own pace; the times are
# printed either way, as the game's own seconds.
set -euo pipefail
export LC_ALL=C.UTF-8  # ${line:column:length} then counts characters

source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

RATE=${E2E_RATE:-10}
HURRY=${E2E_HURRY:-1}
GAME_LAUNCHER="env ASAN_OPTIONS=verify_asan_link_order=0"
if ((RATE != 1)); then launch_on_fast_clock "$RATE"; fi

DAY="$WORK/day"
"$PREFIX/bin/torvale-newdata" "$DAY" --seed 5 >"$WORK/newdata.log" 2>&1 ||
  fail "torvale-newdata failed: $(cat "$WORK/newdata.log")"

give_up() {
  fail "$1"
  show_pane
  echo "$PASSES passed, $FAILURES failed"
  exit 1
}
has() { grep -qF -- "$2" <<<"$1"; }
row_of() { sed -n "${2}p" <<<"$1"; }  # screen row
# What the screen asks, read off one capture.
question_of() {
  local screen=$1
  if has "$screen" "<X> TO CONTINUE  <1> TO START AGAIN"; then echo players-listed
  elif has "$screen" "<ANY> Continue  <1> Start Again"; then echo new-player
  elif has "$screen" "<X> Use This Player"; then echo player-found
  elif has "$screen" "Enter The Initials Of Player 1  [   ]"; then echo initials
  elif has "$screen" "Enter The Number Of Players [1 TO 4]  [ ]"; then echo number-of-players
  elif has "$screen" "<X> Exit Form"; then echo racing-form
  elif has "$screen" "<C> Chart  <F> Racing Form"; then echo results
  elif has "$screen" "<ANY> Next Player"; then echo tickets
  elif has "$screen" "SET UP PROGRAM"; then
    local sound_row
    sound_row=$(row_of "$screen" 5)
    if [[ "${sound_row:55:8}" == "Sound On" ]]; then echo setup-sound-on; else echo setup; fi
  elif has "$screen" "Press Any To Continue"; then echo title
  fi
}
answer() {  # question
  case $1 in
    players-listed | player-found | racing-form | results | tickets | setup) keys x ;;
    setup-sound-on) keys 2 n ;;  # the races without the bugle
    new-player | title) keys Space ;;
    initials) type_line DAY ;;
    number-of-players) type_line 1 ;;
  esac
}
# Answers screen after screen until the goal `$1` holds on the capture it
# read. Each question is answered once per drive: a question still on the
# pane was answered and the game has not drawn its next screen yet.
drive_until() {  # goal seconds
  local deadline=$((SECONDS + $2)) screen question answered=" "
  while ((SECONDS < deadline)); do
    screen=$(pane_text)
    "$1" "$screen" && return 0
    question=$(question_of "$screen")
    if [[ -n "$question" && "$answered" != *" $question "* ]]; then
      answered+="$question "
      answer "$question"
    fi
    sleep 0.1
  done
  return 1
}
wager_menu_shows() { has "$1" "<*> To Begin Race"; }
standings_show() { has "$1" "Player Standings" && has "$1" "<Q> QUIT GAME"; }
game_over_shows() { has "$1" "GAME OVER"; }
result_shows() { has "$1" "THE RACE IS OFFICIAL"; }
until_screen() {  # goal seconds: waits, sending nothing
  local deadline=$((SECONDS + $2))
  while ((SECONDS < deadline)); do
    "$1" "$(pane_text)" && return 0
    sleep 0.1
  done
  return 1
}
mark() { printf '%-4s' "$(text_at 77 12 4)"; }  # a capture drops trailing blanks
now() { date +%s.%N; }
game_seconds() { awk -v a="$1" -v b="$2" -v r="$RATE" 'BEGIN { printf "%.0f", (b - a) * r }'; }

# --- The first wager menu: the help, a bet and its cost, a second game ----
first_wager_menu() {
  local before help after
  before=$(pane_text)
  keys '?'
  wait_for_text "HOW TO BET AT TORVALE" 5 || give_up "? did not show the help page"
  help=$(pane_text)
  has "$help" "W: H1 wins, any other 2nd.   P: any other wins, H1 2nd." &&
    has "$help" "<O> fresh odds" && has "$help" "made up to \$250.00 with a loan" &&
    pass "the help page tells the wheel, the O key and the loans" ||
    fail "the help page: $help"
  keys Space
  wait_for_text "<*> To Begin Race" 5 || give_up "the menu did not come back after the help"
  after=$(pane_text)
  expect_eq "the menu is back as it was before the help" "$after" "$before"

  keys w
  sleep 0.3
  keys p
  sleep 0.3
  field 3
  field 10
  wait_for_text "Confirm [Y/N] ?" 5 || give_up "no confirmation for a win & place bet"
  expect_eq "a \$10 win & place bet costs \$20.00 before Y" "$(text_at 45 23 12)" "Cost \$ 20.00"
  keys y
  wait_for_text "Avaliable" 5 || give_up "the menu did not come back after the bet"
  sleep 0.3
  expect_eq "the bankroll took the whole cost" "$(text_at 5 17 21)" "\$    980.00 Avaliable"

  # A second game in the folder, started from another terminal.
  rm -f "$WORK/second.err" "$WORK/second.code"
  T new-session -d -s second -x 80 -y 25 -c "$DAY" \
    "sh -c '$PREFIX/bin/torvale 2>$WORK/second.err; echo \$? >$WORK/second.code'"
  wait_for_file "$WORK/second.code" 10 || fail "the second game did not end"
  expect_eq "a second game in the folder ends with 1" "$(cat "$WORK/second.code" 2>/dev/null)" 1
  expect_eq "it names the folder by its full path" "$(cat "$WORK/second.err")" \
    "torvale: another game is already playing in $(cd "$DAY" && pwd -P); two at once would spoil the player file."
  T kill-session -t second 2>/dev/null || true
}

# --- The first results: a printed result says where it went ----------------
print_result() {
  keys p
  wait_for_text "Number of Race Result Copies" 5 || give_up "P did not ask for copies"
  field 1
  wait_for_text "Prepare Printer and Hit RETURN" 5 || give_up "no printer prompt"
  keys Enter
  wait_for_text "Printed to" 5 || give_up "printing did not say where the pages went"
  expect_eq "printing names printer.txt by its full path" "$(text_at 3 12 78 | sed 's/ *$//')" \
    "Printed to $(cd "$DAY" && pwd -P)/printer.txt"
  [[ -s "$DAY/printer.txt" ]] && pass "the result went into printer.txt" || fail "no printer.txt"
  wait_for_text "<C> Chart  <F> Racing Form" 10 || give_up "the results did not come back"
}

# --- One race: F as it starts, timed to the official result ----------------
# The race screen as it is drawn, before the approach: an F pressed then
# hurries the race from the approach on, and the approach text itself
# stands too short a moment on a fast clock to be waited for.
declare -a TIMES
RACE_NO=0
race_screen_shows() {  # "RACE n" and, from column 13, the odds heading not yet final
  local top
  top=$(row_of "$1" 1)
  [[ "$top" == "RACE $RACE_NO "* && "${top:12:10}" == "      ODDS" ]]
}
run_race() {  # race
  RACE_NO=$1
  until_screen race_screen_shows 120 || give_up "race $1: no race screen"
  local start end
  start=$(now)
  if ((HURRY)); then
    keys f
    local tries=200
    while ((tries-- > 0)) && [[ "$(mark)" != "FAST" ]]; do sleep 0.05; done
    expect_eq "race $1: F shows FAST under the track" "$(mark)" "FAST"
  fi
  # A loaded machine may slow the game's clock of waits; the limit is the
  # wall clock's.
  local marks=" " deadline=$((SECONDS + 600))
  while ! result_shows "$(pane_text)"; do
    marks+="$(mark | tr ' ' '.') "
    sleep 0.2
    ((SECONDS < deadline)) || give_up "race $1: no result after 600 s"
  done
  end=$(now)
  TIMES[$1]=$(game_seconds "$start" "$end")
  # The mark goes a moment before the result is drawn.
  marks=${marks%" .... "}
  if ((HURRY)); then
    [[ "$marks " != *" .... "* ]] && pass "race $1: FAST stayed while the race ran" ||
      fail "race $1: the mark went during the race:$marks"
  else
    [[ "$marks" != *FAST* ]] && pass "race $1: no mark at the race's own pace" ||
      fail "race $1: a mark without F"
  fi
  expect_eq "race $1: the mark goes with the result" "$(mark)" "    "
}

start_pane "$DAY"
run_game
for race in 1 2 3 4 5 6 7 8 9; do
  drive_until wager_menu_shows 60 || give_up "race $race: no wager menu"
  if ((race == 1)); then first_wager_menu; fi
  keys '*'
  run_race "$race"
  if ((race == 1)); then print_result; fi
  drive_until standings_show 30 || give_up "race $race: no standings"
  if ((race == 9)); then
    expect_eq "after the ninth race the bar says what * does" "$(text_at 13 25 14)" "<*> End Of Day"
  else
    expect_eq "race $race: * goes on to the next race" "$(text_at 13 25 13)" "<*> Next Race"
  fi
  keys '*'
done
until_screen game_over_shows 20 || give_up "no GAME OVER after the ninth race"
expect_eq "the day ends with 0" "$(game_exit_code 10)" 0

echo "race times, from the race screen to the official result, in the game's seconds" \
  "($([[ $HURRY == 1 ]] && echo "F in every race" || echo "at the race's own pace")):"
for race in 1 2 3 4 5 6 7 8 9; do echo "  race $race: ${TIMES[$race]} s"; done

# --- A day with --fast: the race is hurried without a key ------------------
start_pane "$DAY"
rm -f "$WORK/exit" "$WORK/pid"
type_line "sh -c 'echo \$\$ > $WORK/pid; exec $GAME_LAUNCHER $PREFIX/bin/torvale --fast'; echo \$? > $WORK/exit"
wait_for_file "$WORK/pid" 5 || fail "the game did not start with --fast"
drive_until wager_menu_shows 60 || give_up "--fast: no wager menu"
keys '*'
# Hurried from the start, the approach text stands only a moment: the mark
# is looked for instead, which stays the whole race.
fast_mark_shows() { [[ "$(row_of "$1" 12 | cut -c77-80)" == FAST ]]; }
until_screen fast_mark_shows 120 && pass "--fast: the race shows FAST without a key" ||
  give_up "--fast: no FAST mark"
until_screen result_shows 600 || give_up "--fast: no result"
drive_until standings_show 30 || give_up "--fast: no standings"
keys q
wait_for_text "Are You Sure ?" 5 || give_up "--fast: Q did not ask"
keys y
until_screen game_over_shows 20 || give_up "--fast: no GAME OVER after the quit"
expect_eq "--fast: the day ends with 0" "$(game_exit_code 10)" 0

echo "$PASSES passed, $FAILURES failed"
((FAILURES == 0))
