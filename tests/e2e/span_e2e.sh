#!/usr/bin/env bash
# End to end: the real track's daily double and pick 3 across races, and
# across a kill, in a real terminal.
#
# A fresh real-track set; one new player buys a daily double of every pair
# and a pick 3 before race 1. Race 2's tote board shows the daily double's
# probables on its last row, led by race 1's winner. The game is then
# killed (SIGKILL) in race 2's betting, between the tickets' legs: the
# next start in the folder gives both tickets back to the player's record,
# once, with their refund lines in tickets.csv, and empties LIVE.DAT.
set -euo pipefail
export LC_ALL=C.UTF-8

source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

RATE=${E2E_RATE:-10}
GAME_LAUNCHER="env ASAN_OPTIONS=verify_asan_link_order=0"
if ((RATE != 1)); then launch_on_fast_clock "$RATE"; fi

DAY="$WORK/day"
"$PREFIX/bin/torvale-newdata" "$DAY" --track real --seed 7 >"$WORK/newdata.log" 2>&1 ||
  fail "torvale-newdata failed: $(cat "$WORK/newdata.log")"

give_up() {
  fail "$1"
  show_pane
  echo "$PASSES passed, $FAILURES failed"
  exit 1
}

bankroll_on_record() {  # the player's bankroll as torvale-players reads the set
  env ASAN_OPTIONS=verify_asan_link_order=0 "$PREFIX/bin/torvale-players" "$DAY" 2>&1 |
    awk '$2 == "SPN" { print $3 }'
}

start_game_past_setup "$DAY"
wait_or_show "Enter The Number Of Players [1 TO 4]  [ ]" "the number of players is asked"
field 1
wait_or_show "Enter The Initials Of Player 1  [   ]" "the initials are asked"
field "SPN"
wait_or_show "Player Not Found In DataBase...NEW PLAYER" "SPN is a new player"
keys Space
wait_or_show "<X> TO CONTINUE  <1> TO START AGAIN" "the list of players"
keys x
wait_or_show "<X> Exit Form" "the racing form"
keys x
wait_or_show "PLACE YOUR BETS" "the wager menu"

buy() {  # what keys...: a bet's keys and fields, then Y to its confirmation
  local what=$1 k
  shift
  for k in "$@"; do
    case "$k" in field:*) field "${k#field:}" ;; *) keys "$k" ;; esac
    sleep 0.15
  done
  wait_for_text "CONFIRM [Y/N] ?" 5 || give_up "no confirmation of $what"
  keys y
}
buy "a daily double of all 64 pairs at \$2" d field:A field:A field:2
buy "a pick 3 of 1 2 / all / all at \$1" 3 field:12 field:A field:A field:1
wait_for_text "\$    744.00 Avaliable" 5 && pass "the two tickets cost \$256 at once" ||
  give_up "the bankroll after the two tickets"

keys '*'
wait_for_text "THE HORSES ARE ENTERING THE STARTING GATE" 30 || give_up "the race did not begin"
keys f
wait_for_text "THE RACE IS OFFICIAL" 300 || give_up "no result"
WINNER=$(text_at 60 13 1)
keys x
wait_for_text "CASH YOUR TICKETS" 20 || give_up "no ticket screen"
keys x
wait_for_text "<*> Next Race" 20 || give_up "no standings"
keys '*'
wait_for_text "<X> Exit Form" 30 || give_up "no racing form for race 2"
keys x
wait_for_text "<*> To Begin Race" 20 || give_up "no wager menu for race 2"

# --- The daily double's probables before its second leg ----------------------
keys t
wait_for_text "Probable \$5.00 Exacta Payoffs" 10 || give_up "no tote board"
ROW=$(text_at 1 24 80)
if [[ "$ROW" =~ ^\ DD\ $WINNER:(\ [1-8]\ +[0-9]+(\.[0-9][0-9])?){8}\ *$ ]]; then
  pass "row 24: the daily double's probables with race 1's winner $WINNER"
else
  fail "row 24 of the tote board: '$ROW' (race 1 won by $WINNER)"
fi
keys Space
wait_for_text "<*> To Begin Race" 10 || give_up "the menu did not come back"

# --- Killed between the legs -------------------------------------------------
expect_eq "the record holds the bankroll less the stakes" "$(bankroll_on_record)" "744.00"
[[ -s "$DAY/LIVE.DAT" ]] && pass "LIVE.DAT holds the live tickets" || fail "no LIVE.DAT"
kill -KILL "$(cat "$WORK/pid")"
game_exit_code 10 >/dev/null

start_pane "$DAY"
run_game
wait_or_show "Press Any To Continue" "the next start's title"
expect_eq "the next start refunded both tickets" "$(bankroll_on_record)" "1000.00"
REFUNDS=$(grep -c ',Y.$' "$DAY/tickets.csv" || true)
expect_eq "a refund line for each, once" "$REFUNDS" "2"
expect_eq "LIVE.DAT holds none" "$(od -An -tu1 -N2 "$DAY/LIVE.DAT" | tr -s ' ')" " 0 0"
T send-keys -t "$PANE" C-c
game_exit_code 5 >/dev/null

# A start after it refunds nothing more.
start_pane "$DAY"
run_game
wait_or_show "Press Any To Continue" "a start after the refund"
T send-keys -t "$PANE" C-c
game_exit_code 5 >/dev/null
expect_eq "never refunded twice" "$(bankroll_on_record)" "1000.00"
expect_eq "no refund line more" "$(grep -c ',Y.$' "$DAY/tickets.csv" || true)" "2"

echo "$PASSES passed, $FAILURES failed"
((FAILURES == 0))
