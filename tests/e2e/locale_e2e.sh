#!/usr/bin/env bash
# End to end: a player whose locale writes numbers with a decimal comma
# (de_DE.UTF-8). The game in his terminal shows the title, the
# registration and the racing form as it does in the C locale, prints the
# same form, keeps its box characters in UTF-8, and writes money, odds and
# times with a point on the results screen and in the race log; the tools
# write what they write in the C locale. Skipped (77) where no comma locale
# can be had.
set -euo pipefail
export LC_ALL=C.UTF-8  # ${line:column:length} then counts characters

source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

# --- A comma locale: the system's, or one made for this test ---------------
COMMA=de_DE.UTF-8
COMMA_ENV="LC_ALL=$COMMA LANG=$COMMA"
if [[ "$(env $COMMA_ENV locale decimal_point 2>/dev/null)" != "," ]]; then
  mkdir -p "$WORK/locales"
  localedef -i de_DE -f UTF-8 "$WORK/locales/$COMMA" >/dev/null 2>&1 || true
  COMMA_ENV="LOCPATH=$WORK/locales $COMMA_ENV"
fi
if [[ "$(env $COMMA_ENV locale decimal_point 2>/dev/null)" != "," ]]; then
  echo "SKIP: no $COMMA locale here, and localedef could not make one" \
    "(it needs Debian's package locales)"
  exit 77
fi
pass "the $COMMA locale writes numbers with a comma"
PLAIN_ENV="LC_ALL=C.UTF-8 LANG=C.UTF-8"

# The game's tones go to ALSA's null device; its waits run ten times as fast.
printf 'pcm.!default { type null }\n' >"$WORK/alsa-null.conf"
GAME_LAUNCHER="env ALSA_CONFIG_PATH=$WORK/alsa-null.conf ASAN_OPTIONS=verify_asan_link_order=0"
launch_on_fast_clock 10

same_files() {  # what folder folder
  if diff -r "$2" "$3" >"$WORK/diff" 2>&1; then pass "$1"; else
    fail "$1: $(head -5 "$WORK/diff")"
  fi
}
same_text() {  # what file file
  if cmp -s "$2" "$3"; then pass "$1"; else
    fail "$1:"
    diff "$2" "$3" | head -10
  fi
}

# --- The tools --------------------------------------------------------------
# Each tool run twice on the same set, in the C locale and in the comma one.
for name in plain comma; do
  [[ $name == plain ]] && run_env=$PLAIN_ENV || run_env=$COMMA_ENV
  rm -rf "$WORK/set"
  env $run_env "$PREFIX/bin/torvale-newdata" "$WORK/set" --seed 5 --days 3 \
    >"$WORK/newdata-$name" 2>&1 || fail "torvale-newdata ($name): $(cat "$WORK/newdata-$name")"
  env $run_env "$PREFIX/bin/torvale-sim" "$WORK/set" --races 300 --seed 2 --threads 2 \
    >"$WORK/sim-$name" 2>&1 || fail "torvale-sim ($name): $(cat "$WORK/sim-$name")"
  env $run_env "$PREFIX/bin/torvale-sim" "$WORK/set" --races 20 --seed 2 --threads 2 --csv \
    >"$WORK/simcsv-$name" 2>&1 || fail "torvale-sim --csv ($name): $(cat "$WORK/simcsv-$name")"
  mv "$WORK/set" "$WORK/set-$name"
done
same_files "torvale-newdata writes the same set in the comma locale" \
  "$WORK/set-plain" "$WORK/set-comma"
same_text "torvale-newdata says the same" "$WORK/newdata-plain" "$WORK/newdata-comma"
same_text "torvale-sim reports the same figures" "$WORK/sim-plain" "$WORK/sim-comma"
same_text "torvale-sim --csv writes the same lines" "$WORK/simcsv-plain" "$WORK/simcsv-comma"
grep -qE '[0-9]\.[0-9]' "$WORK/sim-comma" && pass "the sim's report has figures with a point" ||
  fail "the sim's report has no figure with a point"

# --- The game, in each locale ----------------------------------------------
# A pane whose shell has the locale, and the game started from it on the
# seed.
start_locale_pane() {  # folder env
  T has-session -t keep 2>/dev/null || T new-session -d -s keep "exec sleep 86400"
  T kill-session -t "$PANE" 2>/dev/null || true
  rm -f "$WORK/exit" "$WORK/pid"
  T new-session -d -s "$PANE" -x 80 -y 25 -c "$1" "env PS1='$ ' ENV= $2 /bin/sh"
}
run_seeded_game() {
  type_line "sh -c 'echo \$\$ > $WORK/pid; exec $GAME_LAUNCHER $PREFIX/bin/torvale --seed 77'; echo \$? > $WORK/exit"
  wait_for_file "$WORK/pid" 5 || fail "the game did not start"
}
field() {
  sleep 0.2
  type_line "$1"
}
# From the title through a printed racing form to the wager menu, the
# screens on the way kept in files named after the locale.
to_wager_menu() {  # folder env name
  echo "-- the game in the $3 locale"
  start_locale_pane "$1" "$2"
  run_seeded_game
  step "Press Any To Continue" 10
  pane_text >"$WORK/title-$3"
  keys Space
  step "SET UP PROGRAM" 5 X
  step "Enter The Number Of Players" 10
  field 1
  step "Enter The Initials Of Player 1" 5
  field ABC
  step "NEW PLAYER" 5 Space
  step "<X> TO CONTINUE" 5
  pane_text >"$WORK/registration-$3"
  keys X
  step "<X> Exit Form" 20
  pane_text >"$WORK/form-$3"
  keys P
  step "Number of Racing Form Copies" 5
  field 1
  step "Prepare Printer and Hit RETURN" 5 Enter
  step "<X> Exit Form" 20 X
  step "Player  1.  ABC" 20
}

cp -a "$WORK/set-plain" "$WORK/day-plain"
to_wager_menu "$WORK/day-plain" "$PLAIN_ENV" plain
T send-keys -t "$PANE" C-c
game_exit_code 5 >/dev/null

cp -a "$WORK/set-plain" "$WORK/day-comma"
to_wager_menu "$WORK/day-comma" "$COMMA_ENV" comma
top_rail=$(sed -n 1p "$WORK/title-comma")
expect_eq "in the comma locale the track keeps its box characters" "${top_rail:29:4}" "╔╤╤╤"
grep -qF '$ 1000.00' "$WORK/registration-comma" &&
  pass "the registration shows the stake with a point" ||
  fail "the registration does not show \$ 1000.00: $(grep -F Bankroll "$WORK/registration-comma")"
same_text "the title is the same in the comma locale" "$WORK/title-plain" "$WORK/title-comma"
same_text "the registration is the same" "$WORK/registration-plain" "$WORK/registration-comma"
same_text "the racing form is the same" "$WORK/form-plain" "$WORK/form-comma"
same_text "the printed form is the same" "$WORK/day-plain/printer.txt" "$WORK/day-comma/printer.txt"

# On to a bet, the race, its results and the quit, which records the race.
keys W
sleep 0.3
keys W
win_bet_and_off 3 10
step "AND THERE THEY GO" 30 X
step "THE RACE IS OFFICIAL" 60
sleep 1
pane_text >"$WORK/results-comma"
keys X
step "PLAYER # 1.  ABC" 5 X
step "Player Standings" 5
pane_text >"$WORK/standings-comma"
keys Q
step "Are You Sure ?" 5 Y
step "GAME OVER" 10
expect_eq "the game ends with 0 after the quit" "$(game_exit_code 10)" 0

# A comma between two digits would be a money, odds or time figure in the
# country's style: no screen of the game has one.
for screen in results standings; do
  if grep -qE '[0-9],[0-9]' "$WORK/$screen-comma"; then
    fail "the $screen screen has a decimal comma: $(grep -E '[0-9],[0-9]' "$WORK/$screen-comma")"
  elif grep -qE '[0-9]\.[0-9][0-9]' "$WORK/$screen-comma"; then
    pass "the $screen screen writes its money with a point"
  else
    fail "the $screen screen shows no money"
    cat "$WORK/$screen-comma"
  fi
done

# The lines the race added to the race log (after those of the history
# the set came with) have as many fields as the header, and every figure
# that is not whole has a point.
for log in races.csv tickets.csv; do
  file="$WORK/day-comma/$log"
  if [[ ! -s "$file" ]]; then
    fail "no $log after the race"
    continue
  fi
  history=0
  [[ -e "$WORK/set-plain/$log" ]] && history=$(($(wc -l <"$WORK/set-plain/$log") - 1))
  lines_off=$(python3 - "$file" "$history" <<'EOF'
import csv, re, sys
rows = list(csv.reader(open(sys.argv[1], encoding="utf-8", newline="")))
header, lines = rows[0], rows[1 + int(sys.argv[2]):]
bad = [i + 2 for i, r in enumerate(lines) if len(r) != len(header)]
figures = sum(1 for r in lines for f in r if re.fullmatch(r"-?[0-9]+\.[0-9]+", f))
commas = [f for r in lines for f in r if re.fullmatch(r"-?[0-9]+,[0-9]+", f)]
print(len(bad), figures, len(commas))
EOF
)
  read -r bad figures commas <<<"$lines_off"
  expect_eq "$log: every line has the header's fields" "$bad" 0
  expect_eq "$log: no figure with a decimal comma" "$commas" 0
  ((figures > 0)) && pass "$log: $figures figures with a point" || fail "$log has no figure with a point"
done

# The season table and the history of this folder, in both locales.
for name in plain comma; do
  [[ $name == plain ]] && run_env=$PLAIN_ENV || run_env=$COMMA_ENV
  env $run_env "$PREFIX/bin/torvale-players" "$WORK/day-comma" >"$WORK/players-$name" 2>&1 ||
    fail "torvale-players ($name): $(cat "$WORK/players-$name")"
  env $run_env "$PREFIX/bin/torvale-players" "$WORK/day-comma" --history \
    --svg "$WORK/history-$name.svg" >"$WORK/history-$name" 2>&1 ||
    fail "torvale-players --history ($name): $(cat "$WORK/history-$name")"
done
same_text "torvale-players prints the same table" "$WORK/players-plain" "$WORK/players-comma"
same_text "torvale-players --history draws the same chart" "$WORK/history-plain" "$WORK/history-comma"
same_text "and writes the same SVG" "$WORK/history-plain.svg" "$WORK/history-comma.svg"
grep -qF 'ABC' "$WORK/players-comma" && grep -qE '[0-9]\.[0-9][0-9]' "$WORK/players-comma" &&
  pass "the season table lists ABC with his money" ||
  fail "the season table: $(cat "$WORK/players-comma")"

echo "$PASSES passed, $FAILURES failed"
((FAILURES == 0))
