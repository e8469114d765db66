#!/usr/bin/env bash
# End to end: a race watched again from the results screen, in a real
# terminal.
#
# One player bets in race 1 and quits after it, on two copies of one set
# with the same seed. On the first copy V is pressed on the results screen:
# the race screen comes back from the track drawn with the odds as betting
# closed, with the bugle and F hurrying it; then the results screen must be
# back cell for cell and colour for colour. The two folders must then be
# byte for byte the same: nothing was paid, written or logged twice.
set -euo pipefail
export LC_ALL=C.UTF-8

source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

# The race runs ten times as fast; its tones go to ALSA's null device, as
# in season_e2e.sh.
printf 'pcm.!default { type null }\n' >"$WORK/alsa-null.conf"
GAME_LAUNCHER="env ALSA_CONFIG_PATH=$WORK/alsa-null.conf ASAN_OPTIONS=verify_asan_link_order=0"
launch_on_fast_clock 10

WATCHED="$WORK/watched"
PLAIN="$WORK/plain"
"$PREFIX/bin/torvale-newdata" "$WATCHED" --seed 11 >"$WORK/newdata.log" 2>&1 ||
  fail "torvale-newdata failed: $(cat "$WORK/newdata.log")"
cp -a "$WATCHED" "$PLAIN"
TODAY=$(day_in_settings "$WATCHED")

give_up() {
  fail "$1"
  show_pane
  echo "$PASSES passed, $FAILURES failed"
  exit 1
}
screen_with_colours() { T capture-pane -p -e -t "$PANE"; }

play_race_one() {  # folder, and "watch" to press V on the results
  start_pane "$1"
  type_line "sh -c 'echo \$\$ > $WORK/pid; exec $GAME_LAUNCHER $PREFIX/bin/torvale --seed 5'; echo \$? > $WORK/exit"
  wait_for_file "$WORK/pid" 5 || give_up "the game did not start"
  step "Press Any To Continue" 10 Space
  step "SET UP PROGRAM" 5 2 y  # sound on: the bugle and the flag tone
  sleep 0.3
  keys X
  step "Enter The Number Of Players" 10
  field 1
  step "Enter The Initials Of Player 1" 5
  field VEE
  step "NEW PLAYER" 5 Space
  step "<X> TO CONTINUE" 5 X
  step "<X> Exit Form" 20 X
  step " Select  [ ]" 20 W
  sleep 0.3
  keys W
  win_bet_and_off 3 10
  step "THE RACE IS OFFICIAL" 120
  sleep 1

  if [[ "${2:-}" == watch ]]; then
    local before after
    before=$(screen_with_colours)
    # (the pane's rows come without their trailing blanks)
    expect_eq "the results offer V above the key bar" "$(text_at 1 24 80)" " <V> Watch Race Again"
    expect_eq "the key bar is as it was" "$(text_at 1 25 80)" \
      " <C> Chart  <F> Racing Form  <T> Tote  <P> Print  <X> Cash Tickets / Next Race"
    expect_eq "the offer is in the key bar's colours" \
      "$(sed -n 24p <<<"$before" | sed 's/ <V>.*//')" "$(sed -n 25p <<<"$before" | sed 's/ <C>.*//')"
    keys V
    step "APPROACHING THE STARTING GATE" 30
    expect_eq "V: the race screen again, RACE 1" "$(text_at 1 1 6)" "RACE 1"
    expect_eq "V: the horse list with the odds as betting closed" "$(text_at 13 1 10)" "      ODDS"
    step "ENTERING THE STARTING GATE" 30 F
    local tries=50
    until [[ "$(text_at 77 12 4)" == FAST ]]; do
      ((tries-- > 0)) || break
      sleep 0.1
    done
    expect_eq "V: F hurries the race watched again" "$(text_at 77 12 4)" FAST
    step "FINAL ODDS" 30
    step "THE RACE IS OFFICIAL" 120
    sleep 1
    after=$(screen_with_colours)
    if [[ "$after" == "$before" ]]; then
      pass "V: the results screen is back cell for cell, in its colours"
    else
      fail "V: the results screen came back otherwise"
      diff <(echo "$before") <(echo "$after") | head -20
    fi
  fi

  keys X
  step "CASH YOUR TICKETS" 10 X
  step "Player Standings" 10 Q
  step "Are You Sure ?" 5 Y
  step "GAME OVER" 20
  expect_eq "the day ends with 0" "$(game_exit_code 10)" 0
}

play_race_one "$WATCHED" watch
play_race_one "$PLAIN"

# Nothing twice: the same record files and race log as the day without V.
for file in "$PLAIN"/*; do
  name=$(basename "$file")
  if cmp -s "$file" "$WATCHED/$name"; then
    pass "$name is byte for byte the day's without V"
  else
    fail "$name differs from the day's without V"
  fi
done
expect_eq "the same files" "$(ls "$WATCHED")" "$(ls "$PLAIN")"
expect_eq "today's race logged once, a line a horse" "$(grep -c "^$TODAY,1," "$WATCHED/races.csv")" 8

echo "$PASSES passed, $FAILURES failed"
((FAILURES == 0))
