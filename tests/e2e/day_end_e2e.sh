#!/usr/bin/env bash
# End to end: the day's end under every TERM the README names. A short
# card (--races 1, hurried) played to its end: the last screen, GAME OVER
# over the day's summary, is still in the terminal after the game has
# exited, with the shell's prompt under it and nothing of the screen
# before it mixed in.
set -euo pipefail
export LC_ALL=C.UTF-8

source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

FRESH="$WORK/fresh"
make_fresh_set "$FRESH" 9

# The race on a clock ten times as fast: the day's end is what is looked at.
GAME_LAUNCHER="env ASAN_OPTIONS=verify_asan_link_order=0"
launch_on_fast_clock 10

for term in xterm-256color xterm linux screen vt100 tmux-256color; do
  infocmp "$term" >/dev/null 2>&1 || {
    fail "no terminfo entry for $term"
    continue
  }
  SET="$WORK/set-$term"
  cp -r "$FRESH" "$SET"
  start_pane "$SET"
  type_line "TERM=$term $GAME_LAUNCHER $PREFIX/bin/torvale --fast --races 1 --seed 5; echo \$? > $WORK/exit"
  play_to_wager_menu ABC
  keys '*'
  step "<C> Chart" 60 X
  step "PLAYER # 1" 10 X
  step "<*> End Of Day" 10 '*'
  expect_eq "TERM=$term: the day ends with 0" "$(game_exit_code 20)" 0
  sleep 0.5
  # The summary, whole, where the game left it.
  after=$(pane_text)
  summary=$(sed -n '/^GAME OVER/,/^Season Place/p' <<<"$after")
  expect_eq "TERM=$term: GAME OVER stays, alone on its row" "$(grep -c '^GAME OVER *$' <<<"$after")" 1
  for line in "The End Of Day 31  -  1 Race" "Player 1 ABC" "  Day's Result" "Best Race" \
    "Borrowed Today" "Bankroll" "SEASON EARNINGS" "Place Today        1st Of 1" \
    "Season Place       1st Of 1"; do
    if grep -qF -- "$line" <<<"$summary"; then
      pass "TERM=$term: the summary shows [$line]"
    else
      fail "TERM=$term: no [$line] after the exit"
      show_pane
    fi
  done
  if grep -qE 'Next Race|End Of Day   |QUIT GAME|Player Standings' <<<"$after"; then
    fail "TERM=$term: the screen before the summary shows through"
    show_pane
  else
    pass "TERM=$term: nothing of the standings is left"
  fi
done

echo "$PASSES passed, $FAILURES failed"
((FAILURES == 0))
