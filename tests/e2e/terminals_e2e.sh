#!/usr/bin/env bash
# End to end: the installed game under the terminals a player may have
# (TERM xterm-256color, xterm with eight colours, linux, screen, vt100, and
# a locale that is not UTF-8): the title, the setup, the registration, the
# racing form and the wager menu legible, with their texts where they
# belong and no escape bytes left on the screen; Ctrl-C gives the terminal
# back. Then a race whose terminal shrinks below 80x25: the size message,
# the race standing still behind it, and going on from where it was.
set -euo pipefail
export LC_ALL=C.UTF-8

source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

FRESH="$WORK/fresh"
"$PREFIX/bin/torvale-newdata" "$FRESH" --seed 9 >"$WORK/newdata.log" 2>&1 ||
  fail "torvale-newdata failed: $(cat "$WORK/newdata.log")"
run_as() {  # folder TERM locale
  rm -f "$WORK/pid" "$WORK/exit"
  start_pane "$1"
  type_line "env TERM=$2 LANG=$3 LC_ALL=$3 sh -c 'echo \$\$ > $WORK/pid; exec $PREFIX/bin/torvale'; echo \$? > $WORK/exit"
  wait_for_file "$WORK/pid" 5 || fail "the game did not start"
}
# No escape sequence or fragment of one shows as text.
no_escape_bytes() {  # what
  if pane_text | grep -qP '\x1b|\^\[|\[[0-9]+(;[0-9]+)*[A-HJKSTfhlmnr]'; then
    fail "$1: escape bytes on the screen"
    show_pane
  else
    pass "$1: no escape bytes on the screen"
  fi
}
screen_shows() {  # what column row text
  if wait_for_text "$4" 10; then
    expect_eq "$1" "$(text_at "$2" "$3" ${#4})" "$4"
  else
    fail "$1: no [$4]"
    show_pane
  fi
}
TERMINALS=0
for setting in "xterm-256color C.UTF-8" "xterm C.UTF-8" "linux C.UTF-8" "screen C.UTF-8" \
  "vt100 C.UTF-8" "xterm-256color C" "vt100 POSIX"; do
  read -r term locale <<<"$setting"
  infocmp "$term" >/dev/null 2>&1 || {
    fail "no terminfo entry for $term"
    continue
  }
  TERMINALS=$((TERMINALS + 1))
  what="TERM=$term LANG=$locale"
  SET="$WORK/set-$term-$locale"
  rm -rf "$SET"
  cp -r "$FRESH" "$SET"
  run_as "$SET" "$term" "$locale"
  screen_shows "$what: the title" 30 21 "Press Any To Continue"
  expect_eq "$what: the name" "$(text_at 7 3 7)" "TORVALE"
  # The track is drawn: in box characters, or in the terminal's own line
  # set where the locale has no box characters (curses' alternate set).
  rail=$(text_at 30 1 10)
  if [[ "$rail" == "╔╤╤╤╤╤╤╤╤╤" || "$rail" == "lwwwwwwwww" ]]; then
    pass "$what: the track's top rail is drawn"
  else
    fail "$what: the top rail reads [$rail]"
  fi
  no_escape_bytes "$what: title"
  keys Space
  screen_shows "$what: the setup" 32 1 "SET UP PROGRAM"
  screen_shows "$what: the colour question" 3 3 "1.  Do You Have A Color Monitor ? Y/N"
  no_escape_bytes "$what: setup"
  keys x
  screen_shows "$what: the registration" 1 3 "Enter The Number Of Players [1 TO 4]  [ ]"
  field 1
  screen_shows "$what: the initials" 1 5 "Enter The Initials Of Player 1  [   ]"
  field TRM
  screen_shows "$what: a new player" 53 5 "Player # 1  TRM"
  keys Space
  wait_for_text "<X> TO CONTINUE" 10 || fail "$what: no last prompt"
  keys x
  screen_shows "$what: the racing form" 34 1 "RACING FORM"
  no_escape_bytes "$what: racing form"
  keys x
  screen_shows "$what: the wager menu" 1 25 " Select  [ ]"
  no_escape_bytes "$what: wager menu"
  # The key bar's blue background: in colour where the terminal has
  # colours, in reverse video where it has none.
  if T capture-pane -p -e -t "$PANE" -S 24 -E 24 | grep -qP '\x1b\[([0-9;]*;)?7(;[0-9;]*)?m'; then
    got=reverse
  else
    got=colour
  fi
  want=colour
  [[ $term == vt100 ]] && want=reverse
  expect_eq "$what: the key bar's background" "$got" "$want"
  keys C-c
  expect_eq "$what: Ctrl-C ends the game with 130" "$(game_exit_code 10)" 130
  check_terminal_sane "$what"
done

# --- A race behind the size message ---------------------------------------
SET="$WORK/resize"
cp -r "$FRESH" "$SET"
run_as "$SET" xterm-256color C.UTF-8
play_to_wager_menu RSZ
keys '*'
if wait_for_text "STARTING GATE" 30; then
  sleep 1
  before=$(pane_text)
  T resize-window -t "$PANE" -x 60 -y 20
  wait_for_text "this one has 60x20" 5 && pass "the size message during the race" ||
    { fail "no size message during the race"; show_pane; }
  sleep 3
  T resize-window -t "$PANE" -x 80 -y 25
  sleep 0.1
  after=$(pane_text)
  # At most the frame that was due when the terminal shrank.
  changed=$(diff <(printf '%s\n' "$before") <(printf '%s\n' "$after") | grep -c '^>' || true)
  if ((changed <= 2)); then
    pass "the race stood still behind the message ($changed rows changed)"
  else
    fail "the race ran on behind the message: $changed rows changed"
    diff <(printf '%s\n' "$before") <(printf '%s\n' "$after") | head -20
  fi
  sleep 3
  if [[ "$(pane_text)" != "$after" ]]; then pass "the race goes on"; else fail "the race did not go on"; fi
  no_escape_bytes "the race after the resize"
else
  fail "the race did not start"
  show_pane
fi
keys C-c
expect_eq "Ctrl-C in the race ends the game with 130" "$(game_exit_code 10)" 130
check_terminal_sane "after the race"

# --- Monkey hands on the real terminal -------------------------------------
# Random keys, typed lines, pastes, escape fragments and resizes, seeded
# (MONKEY_SEED replays a run): the game never dies, never leaves escape
# bytes on the screen, and Ctrl-C still gives the terminal back.
RANDOM=${MONKEY_SEED:-1313}
SET="$WORK/monkey"
cp -r "$FRESH" "$SET"
run_as "$SET" xterm-256color C.UTF-8
wait_for_text "Press Any To Continue" 10 || fail "monkey: no title"
MONKEY_KEYS=0
# Drawn in this shell, never in a command substitution, whose subshell
# would draw from a generator of its own.
MONKEY_KEY_NAMES=(x '*' 1 Y N w s e r Space)
MONKEY_ESCAPES=("5b" "4f" "5b 31 3b" "5b 5b" "9b")
paste_text() {  # twenty characters into PASTE (no Q: it quits at the size message)
  local chars="ABCDEFGHIJKLMNOPRSTUVWXYZabcxyz0123456789 .-" i
  PASTE=""
  for ((i = 0; i < 20; i++)); do PASTE+=${chars:RANDOM % ${#chars}:1}; done
}
for ((action = 1; action <= ${MONKEY_ACTIONS:-300}; action++)); do
  case $((RANDOM % 10)) in
    0 | 1 | 2) keys "${MONKEY_KEY_NAMES[RANDOM % ${#MONKEY_KEY_NAMES[@]}]}" ;;
    3) keys Enter ;;
    4) T send-keys -t "$PANE" -l "$((RANDOM % 100))" && keys Enter ;;
    5) paste_text && T send-keys -t "$PANE" -l -- "$PASTE" ;;
    6) # shellcheck disable=SC2086 # the bytes of a fragment are words
      T send-keys -t "$PANE" -H 1b ${MONKEY_ESCAPES[RANDOM % ${#MONKEY_ESCAPES[@]}]} ;;
    7) T send-keys -t "$PANE" -H e9 e9 ;;
    8) T resize-window -t "$PANE" -x $((70 + RANDOM % 20)) -y $((22 + RANDOM % 6)) ;;
    9) T resize-window -t "$PANE" -x 80 -y 25 ;;
  esac
  MONKEY_KEYS=$((MONKEY_KEYS + 1))
  sleep 0.05
  if game_ended; then break; fi
  if ((action % 25 == 0)); then
    T resize-window -t "$PANE" -x 80 -y 25
    sleep 0.3
    pane_text | grep -qP '\x1b|\^\[|\[[0-9]+(;[0-9]+)*[A-HJKSTfhlmnr]' &&
      fail "monkey (seed ${MONKEY_SEED:-1313}), action $action: escape bytes on the screen"
  fi
done
T resize-window -t "$PANE" -x 80 -y 25
if game_ended; then
  expect_eq "monkey (seed ${MONKEY_SEED:-1313}): the game ended by itself cleanly" "$(cat "$WORK/exit")" 0
else
  pass "monkey (seed ${MONKEY_SEED:-1313}): the game is still playing after $MONKEY_KEYS actions"
  keys C-c
  code=$(game_exit_code 10)
  [[ "$code" == 130 || "$code" == 0 ]] && pass "monkey: Ctrl-C ends the game ($code)" ||
    fail "monkey: Ctrl-C gave [$code]"
fi
# Keys the game had not read yet go to the shell, as they would for a
# player: a line of their own takes them.
sleep 0.3
type_line " true"
sleep 0.3
check_terminal_sane "after the monkey"

echo "terminals e2e: $TERMINALS terminals, $MONKEY_KEYS monkey actions"
echo "$PASSES passed, $FAILURES failed"
((FAILURES == 0))
