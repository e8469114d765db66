#!/usr/bin/env bash
# End to end: two players register and bet on the real terminal.
#
# Installs the build into a scratch prefix, makes a fresh data set and plays
# the installed torvale in an 80x25 tmux pane: two new players register by
# initials (one typed in lower case), their records land in P1.DAT, then,
# past the racing form, at the first race's wager menu they buy a win & place, a place & show, a
# show, a single exacta, a box and a wheel, and refused bets leave the
# bankroll alone; the bankroll is read off the menu after each bet, the
# review lists the tickets, and * from both players starts the race.
set -euo pipefail
export LC_ALL=C.UTF-8  # ${line:column:length} then counts characters

source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

DAY="$WORK/day"
"$PREFIX/bin/torvale-newdata" "$DAY" --seed 7 >"$WORK/newdata.log" 2>&1 ||
  fail "torvale-newdata failed: $(cat "$WORK/newdata.log")"

field() {  # a typed field: its text, then Enter
  [[ -n "$1" ]] && T send-keys -t "$PANE" -l "$1"
  T send-keys -t "$PANE" Enter
}
# 38 bytes of record n of the player file, as hex.
player_record() { od -An -tx1 -v -j $(($1 * 38)) -N 38 "$DAY/P1.DAT" | tr -d ' \n'; }

start_game_past_setup "$DAY"

# --- Registration ------------------------------------------------------------
wait_or_show "Enter The Number Of Players [1 TO 4]  [ ]" "the number of players is asked"
expect_eq "WELCOME TO TORVALE at column 27 of row 1" "$(text_at 27 1 18)" "WELCOME TO TORVALE"
field 2
wait_or_show "Enter The Initials Of Player 1  [   ]" "player 1's initials are asked"
field "   "  # blanks are asked again
sleep 0.3
expect_eq "blank initials are asked again" "$(text_at 1 5 37)" "Enter The Initials Of Player 1  [   ]"
field "jd"
wait_or_show "Player Not Found In DataBase...NEW PLAYER" "JD is a new player"
expect_eq "the player's line at column 53 of row 5" "$(text_at 53 5 14)" "Player # 1  JD"
expect_eq "a new player's bankroll" "$(text_at 3 9 34)" "Current Bankroll         \$ 1000.00"
keys Space
wait_or_show "<X> TO CONTINUE  <1> TO START AGAIN" "the last prompt for player 1"
expect_eq "the list of players" "$(text_at 3 18 38)" "# 1 JD   Current Bankroll \$  1000.00 5"
keys x
wait_or_show "Enter The Initials Of Player 2  [   ]" "player 2's initials are asked"
field "JD"
wait_or_show "ERROR... Initials Match Current Player, Try Again" "JD twice is refused"
wait_for_text "Enter The Initials Of Player 2  [   ]" 5 || true
field "KLM"
wait_or_show "Player Not Found In DataBase...NEW PLAYER" "KLM is a new player"
keys Space
wait_or_show "# 2 KLM" "KLM joins the list"
keys x

expect_eq "JD's record in P1.DAT, byte for byte" "$(player_record 5)" \
  "024a44008a000000007a8a000000007a$(printf '0%.0s' {1..44})"
expect_eq "KLM's record in P1.DAT" "$(player_record 6 | cut -c1-32)" "034b4c4d8a000000007a8a000000007a"

# --- The wager menu, after the racing form --------------------------------------
wait_or_show "<X> Exit Form" "the racing form"
keys x
wait_or_show "PLACE YOUR BETS" "the wager menu"
if pane_text | sed -n 1p | grep -Eq '^   DAY [0-9]+ {27}PROGRAM {10}CLASS [A-E] {9}RACE 1$'; then
  pass "the program on top"
else
  fail "the program is not on top: [$(pane_text | sed -n 1p)]"
fi
expect_eq "the odds line with three minutes to post" "$(text_at 4 11 18)" "POST TIME IN 3 MIN"
expect_eq "player 1 on the menu" "$(text_at 5 15 15)" "Player  1.  JD"  # the pane drops trailing blanks
expect_eq "JD starts with 1000.00" "$(menu_bankroll "\$   1000.00 Avaliable")" "\$   1000.00 Avaliable"
expect_eq "the key bar" "$(text_at 1 25 79)" \
  " Select  [ ]  <F> Racing Form & Data Files  <T> Tote Board  <*> To Begin Race"

bet() {  # what expected-bankroll keys...
  local what=$1 want=$2
  shift 2
  local k
  for k in "$@"; do
    case "$k" in
      field:*) field "${k#field:}" ;;
      *) keys "$k" ;;
    esac
    sleep 0.1
  done
  local shown
  shown=$(menu_bankroll "\$ $want Avaliable")
  expect_eq "$what" "$shown" "\$ $want Avaliable"
  [[ "$shown" == "\$ $want Avaliable" ]] || show_pane
}
bet "WIN & PLACE \$10 on 4 costs 20" "   980.00" w p field:4 field:10 y
bet "PLACE & SHOW \$5 on 2 costs 10" "   970.00" p s field:2 field:5 y
bet "SHOW \$3 on 7" "   967.00" s field:7 field:3 y
bet "a single exacta 1-2 at \$5" "   962.00" e s field:1 field:2 field:5 y
bet "a box of 3-4-6 at \$5 costs 30" "   932.00" e b field:3 field:4 field:6 field:5 y
bet "a letter for a horse is refused" "   932.00" w w field:x Escape
bet "a bet cancelled with N" "   932.00" w w field:5 field:5 n
bet "WIN \$2 on 8, the second win ticket" "   930.00" w w field:8 field:2 y

keys r
wait_or_show "REVIEW YOUR BETS" "the review"
expect_eq "the review's first exacta" "$(text_at 44 13 28)" "EXACTA     1 & 2    \$   5.00"
expect_eq "the review's box, last ticket" "$(text_at 44 19 28)" "EXACTA     6 & 3    \$   5.00"
expect_eq "the first win ticket bought" "$(text_at 44 20 28)" "WIN          4      \$  10.00"
expect_eq "the second win ticket" "$(text_at 44 21 28)" "WIN          8      \$   2.00"
expect_eq "the show tickets last" "$(text_at 44 25 28)" "SHOW         7      \$   3.00"
keys Space

keys w
wait_or_show "You Have Used All Your Win Bets" "a third win ticket is refused"
keys s
wait_or_show "You Have Used All Your Show Bets" "a third show ticket is refused"
expect_eq "JD still has 930.00" "$(menu_bankroll "\$    930.00 Avaliable")" "\$    930.00 Avaliable"

keys n
wait_for_text "Player  2.  KLM" 5 || true
expect_eq "player 2 on the menu" "$(text_at 5 15 15)" "Player  2.  KLM"
bet "KLM's wheel of 5 on top at \$5 costs 35" "   965.00" e w field:5 field:w field:5 y
bet "KLM's \$1001 win is refused" "   965.00" w w field:3 field:1001 Escape
bet "KLM's \$965 win leaves him 0.00" "     0.00" w w field:3 field:965 y
bet "KLM's \$2 place with \$0.00 is refused for money" "     0.00" p p field:3 field:2 y

keys '*'
if wait_for_text "THE HORSES ARE ENTERING THE STARTING GATE" 15; then
  pass "the second player's * closes betting and the race begins"
else
  fail "the race did not begin after both players' turns"
  show_pane
fi

T send-keys -t "$PANE" C-c
game_exit_code 5 >/dev/null
echo "$PASSES passed, $FAILURES failed"
((FAILURES == 0))
