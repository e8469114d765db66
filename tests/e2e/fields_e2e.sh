#!/usr/bin/env bash
# End to end: fields checked as they are typed, and a way out of every
# dialog, in a real terminal.
#
# One new player types what the dialogs refuse: a number of players that is
# not 1 to 4, a horse off the card, an amount in cents, letters, under the
# minimum or over the maximum, a horse twice, a wheel with no way; each is
# refused at once with its line and the field asked again. Escape leaves the
# initials, the printing of the racing form and the bet dialogs with nothing
# bought; Backspace on an empty field goes back to the field before. The
# review shows the total staked and takes a ticket back, and the limit of
# win tickets counts it again.
set -euo pipefail
export LC_ALL=C.UTF-8  # ${line:column:length} then counts characters

source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

DAY="$WORK/day"
"$PREFIX/bin/torvale-newdata" "$DAY" --seed 11 >"$WORK/newdata.log" 2>&1 ||
  fail "torvale-newdata failed: $(cat "$WORK/newdata.log")"

FIELD_KEYS="<Esc> Leave  <Backspace> Back"
# A bare Escape is told from the start of a key's sequence by the quiet
# after it.
escape() {
  keys Escape
  sleep 0.4
}
# A text at (column, row) once it is there, or what is there after a while.
shown_at() {  # column row text
  local tries=30 got
  while ((tries-- > 0)); do
    got=$(text_at "$1" "$2" "${#3}")
    [[ "$got" == "$3" ]] && break
    sleep 0.1
  done
  printf '%s' "$got"
}
expect_at() {  # what column row text
  expect_eq "$1" "$(shown_at "$2" "$3" "$4")" "$4"
}
# A refused field: its line on row 23 of the bet box.
refused() {  # what typed line
  field "$2"
  expect_at "$1 is refused with [$3]" 37 23 "$3"
}
menu_shows() {  # the bankroll line expected
  expect_eq "the menu shows [$1]" "$(menu_bankroll "$1")" "$1"
}

start_game_past_setup "$DAY"

# --- Registration --------------------------------------------------------------
wait_or_show "Enter The Number Of Players [1 TO 4]  [ ]" "the number of players is asked"
for typed in 7 x 0 ""; do
  field "$typed"
  expect_at "[$typed] players is refused beside the field" 44 3 "Players 1 To 4"
done
expect_eq "the field is asked again, empty" "$(text_at 1 3 41)" \
  "Enter The Number Of Players [1 TO 4]  [ ]"
field 1
wait_or_show "Enter The Initials Of Player 1  [   ]" "1 player is taken"
expect_eq "the refusal's line is gone" "$(text_at 44 3 14)" ""
expect_at "the initials' bottom line" 2 25 "$FIELD_KEYS"
keys -l ab
escape
wait_or_show "Enter The Number Of Players [1 TO 4]  [ ]" "Escape in the initials: the number again"
expect_eq "and no initials prompt under it" "$(text_at 1 5 20)" ""
field 1
wait_or_show "Enter The Initials Of Player 1  [   ]" "the initials again"
keys BSpace
wait_or_show "Enter The Number Of Players [1 TO 4]  [ ]" "Backspace on empty initials: the number"
field 1
wait_or_show "Enter The Initials Of Player 1  [   ]" "the initials once more"
field "jd"
wait_or_show "Player Not Found In DataBase...NEW PLAYER" "JD registers"
keys Space
wait_or_show "<X> TO CONTINUE  <1> TO START AGAIN" "the last prompt"
keys x

# --- Printing the racing form ----------------------------------------------------
wait_or_show "<X> Exit Form" "the racing form"
keys p
wait_or_show "Number of Racing Form Copies" "the copies are asked"
expect_at "the printing's bottom line" 2 25 "$FIELD_KEYS"
escape
wait_or_show "<X> Exit Form" "Escape at the copies: the form again"
keys p
wait_or_show "Number of Racing Form Copies" "the copies asked again"
keys 2
wait_or_show "Prepare Printer and Hit RETURN" "the printer"
keys BSpace
wait_or_show "Number of Racing Form Copies" "Backspace at the printer: the copies again"
keys 1
wait_or_show "Prepare Printer and Hit RETURN" "the printer again"
escape
wait_or_show "<X> Exit Form" "Escape at the printer: the form"
if [[ -s "$DAY/printer.txt" ]]; then
  fail "something was printed: $(head -3 "$DAY/printer.txt")"
else
  pass "nothing was printed"
fi
keys x

# --- The bet dialogs ---------------------------------------------------------------
wait_or_show "PLACE YOUR BETS" "the wager menu"
menu_shows "\$   1000.00 Avaliable"

keys w w
wait_or_show "HORSE # [ ]  Amount \$ [    ]" "the win dialog"
expect_at "the dialog's bottom line" 2 25 "$FIELD_KEYS"
refused "horse 9" 9 "Horses 1 To 8"
refused "horse 0" 0 "Horses 1 To 8"
refused "a letter for the horse" x "Horses 1 To 8"
refused "no horse" "" "Horses 1 To 8"
field 4
expect_at "a horse taken clears the line" 37 23 "                                     "
refused "\$2.5" 2.5 "Whole Dollars, \$2 To \$1000"
refused "\$1" 1 "Whole Dollars, \$2 To \$1000"
refused "\$1001" 1001 "Whole Dollars, \$2 To \$1000"
refused "ten" ten "Whole Dollars, \$2 To \$1000"
refused "no amount" "" "Whole Dollars, \$2 To \$1000"
expect_eq "the horse is kept" "$(text_at 41 22 28)" "HORSE # [4]  Amount \$ [    ]"
field 10
expect_at "the cost of the bet that can be bought" 45 23 "Cost \$ 10.00"
keys y
menu_shows "\$    990.00 Avaliable"

keys e w
wait_or_show "H1 [ ] <W or P> [ ]" "the wheel"
field 3
refused "a wheel with X for a way" x "W: H1 On Top, P: H1 Under"
refused "a wheel with no way" "" "W: H1 On Top, P: H1 Under"
escape
menu_shows "\$    990.00 Avaliable"
expect_eq "Escape leaves the wheel unbought" "$(text_at 35 22 40)" ""

keys e s
wait_or_show "1ST [ ]  2ND [ ]" "the single exacta"
field 4
refused "an exacta 4 & 4" 4 "Two Different Horses"
field 6
refused "a \$4 exacta" 4 "Whole Dollars, \$5 To \$1000"
escape
menu_shows "\$    990.00 Avaliable"

keys e b
wait_or_show "H1 [ ] H2 [ ] H3 [ ]" "the box"
field 1
field 2
refused "a box with H3 = H1" 1 "Three Different Horses"
refused "a box with H3 = 9" 9 "Horses 1 To 8, Or None"
field ""
field 5
expect_at "a box of two costs 10" 45 23 "Cost \$ 10.00"
keys y
menu_shows "\$    980.00 Avaliable"

keys s
wait_or_show "SHOW WAGERING" "the show dialog"
refused "a show bet on 9" 9 "Horses 1 To 8"
field 2
refused "a \$1 show bet" 1 "Whole Dollars, \$2 To \$1000"
escape
menu_shows "\$    980.00 Avaliable"

# Backspace on the empty amount: back to the horse, 3 erased, 5 typed.
keys w w
wait_or_show "HORSE # [ ]  Amount \$ [    ]" "the win dialog again"
field 3
keys BSpace
sleep 0.2
keys BSpace
sleep 0.2
field 5
field 2
expect_at "the horse typed again is the bet's" 41 22 "HORSE # [5]  Amount \$ [2   ]"
keys y
menu_shows "\$    978.00 Avaliable"

# --- The review: the total, a ticket taken back --------------------------------------
keys r
wait_or_show "REVIEW YOUR BETS" "the review"
expect_at "the total staked" 5 14 "Total Staked \$     22.00"
expect_eq "the first win ticket's key" "$(text_at 40 15 32)" "<C> WIN          4      \$  10.00"
keys c
wait_or_show "Cancel Ticket C ?  <Y/N>" "the cancel is asked"
keys y
expect_at "the total after the cancel" 5 14 "Total Staked \$     12.00"
expect_eq "win 5 moves up" "$(text_at 40 15 32)" "<C> WIN          5      \$   2.00"
expect_at "the stake is back" 5 17 "\$    988.00 Avaliable"
keys Space
menu_shows "\$    988.00 Avaliable"
# Two win tickets were bought, one taken back: a second one may be bought.
keys w w
wait_or_show "BETS LEFT = 1" "one win ticket left again"
field 7
field 2
keys y
menu_shows "\$    986.00 Avaliable"

keys '*'
if wait_for_text "THE HORSES ARE" 20; then
  pass "the race begins"
else
  fail "the race did not begin"
  show_pane
fi
T send-keys -t "$PANE" C-c
game_exit_code 5 >/dev/null
echo "$PASSES passed, $FAILURES failed"
((FAILURES == 0))
