#!/usr/bin/env bash
# End to end: the real track's other bets bought in a real terminal.
#
# A fresh real-track set; one new player at the first race's wager menu
# finds the six new options beside the menu's own, buys a trifecta key, a
# superfecta box, a quinella wheel, a daily double, a pick 3 and a pick 4,
# each dialog showing its combinations and cost before Y and the bankroll
# taking the cost at once; a horse out of the field and a box too small
# are refused and cost nothing; the
# review lists the tickets, the daily double and picks with their races;
# the help has its page on the new bets. The race is run, its ticket
# screen read, and at the second race's menu the review still holds the
# live daily double and picks of race 1, with no key to take them back.
# Race 2's ticket screen ends the daily double; Q on its standings ends the
# day and refunds the picks; tickets.csv has a line of every kind.
set -euo pipefail
export LC_ALL=C.UTF-8  # ${line:column:length} then counts characters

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

start_game_past_setup "$DAY"
wait_or_show "Enter The Number Of Players [1 TO 4]  [ ]" "the number of players is asked"
field 1
wait_or_show "Enter The Initials Of Player 1  [   ]" "the initials are asked"
field "EXO"
wait_or_show "Player Not Found In DataBase...NEW PLAYER" "EXO is a new player"
keys Space
wait_or_show "<X> TO CONTINUE  <1> TO START AGAIN" "the list of players"
keys x
wait_or_show "<X> Exit Form" "the racing form"
keys x
wait_or_show "PLACE YOUR BETS" "the wager menu"

# --- The menu ---------------------------------------------------------------
expect_eq "row 19: the daily double beside the heading" "$(text_at 5 19 30)" \
  "WAGER OPTIONS <D> Daily Double"
expect_eq "row 20: the pick 3" "$(text_at 5 20 29)" "<E> xacta  <W> in  <3> Pick 3"
expect_eq "row 21: the pick 4" "$(text_at 5 21 29)" "<P> lace   <S> how <4> Pick 4"
expect_eq "row 22: the trifecta" "$(text_at 5 22 28)" "<N> ext Player  <I> Trifecta"
expect_eq "row 23: the superfecta" "$(text_at 5 23 30)" "<R> eview Bets  <U> Superfecta"
expect_eq "row 24: the quinella" "$(text_at 5 24 28)" "<?> Help        <Q> Quinella"
expect_eq "the key bar as it was" "$(text_at 1 25 79)" \
  " Select  [ ]  <F> Racing Form & Data Files  <T> Tote Board  <*> To Begin Race"

# A bet: the keys and fields, the combinations and the cost read before
# the answer, then the bankroll on the menu.
bet() {  # what combinations cost answer expected-bankroll keys...
  local what=$1 combos=$2 cost=$3 answer=$4 want=$5
  shift 5
  local k
  for k in "$@"; do
    case "$k" in
      field:*) field "${k#field:}" ;;
      *) keys "$k" ;;
    esac
    sleep 0.15
  done
  if [[ -n "$combos" ]]; then
    wait_for_text "CONFIRM [Y/N] ?" 5 || give_up "$what: no confirmation"
    expect_eq "$what: the combinations" "$(text_at 55 22 ${#combos})" "$combos"
    expect_eq "$what: the cost before $answer" "$(text_at 45 23 ${#cost})" "$cost"
  fi
  keys "$answer"
  local shown
  shown=$(menu_bankroll "\$ $want Avaliable")
  expect_eq "$what: the bankroll" "$shown" "\$ $want Avaliable"
  [[ "$shown" == "\$ $want Avaliable" ]] || show_pane
}
bet "a trifecta key 3 over all over 1 2 4 at \$2" "18 Combinations" "Cost \$ 36.00" y "   964.00" \
  i k field:3 field:a field:124 field:2
bet "a superfecta box of 1 2 3 4 at \$1" "24 Combinations" "Cost \$ 24.00" y "   940.00" \
  u b field:1234 field:1
bet "a quinella wheel of 8 with 1 2 3 7 at \$2" "4 Combinations" "Cost \$ 8.00" y "   932.00" \
  q w field:8 field:1237 field:2
bet "a daily double 4 8 / 1 2 at \$2" "4 Combinations" "Cost \$ 8.00" y "   924.00" \
  d field:48 field:12 field:2
bet "a pick 3 of 4 / all / 5 6 at \$1" "16 Combinations" "Cost \$ 16.00" y "   908.00" \
  3 field:4 field:A field:56 field:1
bet "a pick 4 said no" "1 Combination" "Cost \$ 5.00" n "   908.00" \
  4 field:1 field:2 field:3 field:4 field:5
bet "a pick 4 of 1 / 2 / 3 / 4 at \$5" "1 Combination" "Cost \$ 5.00" y "   903.00" \
  4 field:1 field:2 field:3 field:4 field:5

keys i
sleep 0.2
keys s
field 9
wait_or_show "Horses 1 To 8" "a trifecta's horse 9 is refused in its field"
keys Escape
keys u
sleep 0.2
keys b
field 123
wait_or_show "At Least 4 Different Horses" "a superfecta box of three is refused"
keys Escape
expect_eq "the refusals cost nothing" "$(menu_bankroll "\$    903.00 Avaliable")" \
  "\$    903.00 Avaliable"

# --- The review ---------------------------------------------------------------
keys r
wait_or_show "REVIEW YOUR BETS" "the review"
expect_eq "the trifecta" "$(text_at 40 13 32)" "<A> TRIFECTA            \$  36.00"
expect_eq "its horses under it" "$(text_at 48 14 7)" "3/A/124"
expect_eq "the superfecta box" "$(text_at 48 16 8)" "BOX 1234"
expect_eq "the quinella wheel" "$(text_at 48 18 6)" "8/1237"
expect_eq "the daily double with its races" "$(text_at 40 19 32)" \
  "<D> DAILY DOUBLE R1-2   \$   8.00"
expect_eq "the pick 3 with its races" "$(text_at 44 21 11)" "PICK 3 R1-3"
expect_eq "the pick 4 with its races" "$(text_at 44 23 11)" "PICK 4 R1-4"
expect_eq "the total staked" "$(text_at 5 14 24)" "Total Staked \$     97.00"
expect_eq "the cancel line" "$(text_at 5 20 30)" "<A> To <F>  Stake Back In Full"
REVIEW=$(pane_text)
keys Space
wait_for_text "<*> To Begin Race" 5 || give_up "the menu did not come back after the review"

# --- The help's page on the new bets ---------------------------------------
keys '?'
wait_for_text "HOW TO BET AT TORVALE" 5 || give_up "? did not show the help"
keys Space
if wait_for_text "THE REAL TRACK'S OTHER BETS" 5; then
  HELP=$(pane_text)
  grep -qF "QUINELLA     1st and 2nd in either order, paid on a \$2 combination." <<<"$HELP" &&
    grep -qF "Takes: trifecta 25%" <<<"$HELP" && pass "the help's page says what each pays on" ||
    fail "the help's page: $HELP"
else
  fail "no page on the new bets"
  show_pane
fi
keys Space
wait_for_text "<*> To Begin Race" 5 || give_up "the menu did not come back after the help"

# --- The race, its ticket screen, and race 2 ---------------------------------
keys '*'
wait_for_text "THE HORSES ARE ENTERING THE STARTING GATE" 30 || give_up "the race did not begin"
keys f
wait_for_text "THE RACE IS OFFICIAL" 300 || give_up "no result"
pass "race 1 is official"
RESULTS=$(pane_text)
keys x
wait_for_text "CASH YOUR TICKETS" 20 || give_up "no ticket screen"
TICKETS=$(pane_text)
grep -qF "TRIFECTA" <<<"$TICKETS" && grep -qF "QUINELLA" <<<"$TICKETS" &&
  pass "the ticket screen lists the in-race tickets" || fail "the ticket screen: $TICKETS"
# On to race 2's menu: the standings, then the racing form.
keys x
wait_for_text "<*> Next Race" 20 || give_up "no standings after the tickets"
keys '*'
wait_for_text "<X> Exit Form" 30 || give_up "no racing form for race 2"
keys x
wait_for_text "<*> To Begin Race" 20 || give_up "no wager menu for race 2"
wait_for_text "RACE 2" 5 || give_up "no race 2 menu"
keys r
wait_or_show "REVIEW YOUR BETS" "the review at race 2"
REVIEW2=$(pane_text)
grep -qF "DAILY DOUBLE R1-2" <<<"$REVIEW2" && grep -qF "PICK 3 R1-3" <<<"$REVIEW2" &&
  grep -qF "PICK 4 R1-4" <<<"$REVIEW2" && pass "race 1's daily double and picks live on" ||
  fail "the live tickets at race 2: $REVIEW2"
grep -qF "TRIFECTA" <<<"$REVIEW2" && fail "race 1's trifecta is still listed" ||
  pass "race 1's trifecta went with it"
expect_eq "a ticket whose first leg has run has no key" "$(text_at 40 13 4)" "    "
keys Space
wait_for_text "<*> To Begin Race" 5 || give_up "the menu did not come back after the review"

# --- Race 2 ends the daily double; Q refunds the picks -----------------------
keys '*'
wait_for_text "THE HORSES ARE ENTERING THE STARTING GATE" 30 || give_up "race 2 did not begin"
keys f
wait_for_text "THE RACE IS OFFICIAL" 300 || give_up "no result of race 2"
keys x
wait_for_text "CASH YOUR TICKETS" 20 || give_up "no ticket screen for race 2"
TICKETS2=$(pane_text)
grep -qF "DAILY DBL" <<<"$TICKETS2" && grep -qF "RACE 1 #" <<<"$TICKETS2" &&
  pass "race 2's ticket screen ends the daily double with its legs" ||
  fail "race 2's ticket screen: $TICKETS2"
keys x
wait_for_text "<Q> QUIT GAME" 20 || give_up "no standings after race 2"
keys q
wait_for_text "Are You Sure ?" 10 || give_up "Q did not ask"
keys y
wait_for_text "GAME OVER" 30 || give_up "no GAME OVER after Q"
expect_eq "the game ends after Q" "$(game_exit_code 60)" 0
# The log of the tickets: race 1's new kinds, the daily double on the line
# of race 2, and the picks refunded because the day ended before their legs.
CSV=$(find "$DAY" -name tickets.csv | head -1)
if [[ -n "$CSV" ]]; then
  for kind in trifecta superfecta quinella daily_double pick3 pick4; do
    grep -q ",$kind," "$CSV" && pass "tickets.csv has a $kind line" || fail "no $kind in tickets.csv"
  done
  LINES=$(tr -d '\r' <"$CSV")
  REFUNDS=$(grep -E ",(pick3|pick4)," <<<"$LINES" || true)
  # Bought for race 1, refunded on race 2's lines: their whole cost back,
  # into the bankroll the race left.
  grep -qE "^[0-9]+,2,EXO,pick3,[^,]*,16\.00,16\.00,.*,Y$" <<<"$REFUNDS" &&
    grep -qE "^[0-9]+,2,EXO,pick4,[^,]*,5\.00,5\.00,.*,Y$" <<<"$REFUNDS" &&
    pass "the picks are refunded in full when Q ends the day" || fail "the picks' refunds"
  # Race 2 sold nothing, so the bankroll it left is the one it began with
  # and all it returned: the daily double's payoff, if it won, and the
  # refunds. The day's random numbers are not fixed, so the daily double
  # may win or lose.
  IFS=, read -r _ _ _ _ _ _ _ before after _ <<<"$(tail -1 <<<"$REFUNDS")"
  returned=$(awk -F, '$2 == 2 && $3 == "EXO" { sum += $7 } END { printf "%.2f", sum }' \
    <<<"$LINES")
  expect_eq "the refunds are in the bankroll" \
    "$(awk -v a="$before" -v r="$returned" 'BEGIN { printf "%.2f", a + r }')" "$after"
  ((FAILURES == 0)) || cat "$CSV"
else
  fail "no tickets.csv in the folder"
fi
LAST_BANKROLL=$(od -An -tx1 -v -j $((5 * 38)) -N 38 "$DAY/P1.DAT" | tr -d ' \n')

if [[ -n "${E2E_SHOW:-}" ]]; then
  printf '%s\n' "---- review, race 1" "$REVIEW" "---- results, race 1" "$RESULTS" \
    "---- tickets, race 1" "$TICKETS" "---- review, race 2" "$REVIEW2" \
    "---- tickets, race 2" "$TICKETS2" "---- tickets.csv" "$(cat "$CSV")" \
    "---- the refunds" "${REFUNDS:-}" "---- EXO's record" "$LAST_BANKROLL"
fi
echo "$PASSES passed, $FAILURES failed"
((FAILURES == 0))
