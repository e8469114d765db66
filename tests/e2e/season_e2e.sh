#!/usr/bin/env bash
# End to end: a short season day in a real terminal.
#
# Two new players register, each bets in races 1 and 2, the races are run,
# the tickets cashed and the standings shown; after race 2 they quit. Then
# every figure of the last standings must be what "P1.DAT" holds for them,
# the horse, jockey and career files must hold races 1 and 2 for the
# sixteen horses that ran, in the order the results screens gave, and the
# next day must find both players with those figures.
set -euo pipefail
export LC_ALL=C.UTF-8  # ${line:column:length} then counts characters

source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

# The races run ten times as fast under libfaketime (launch_on_fast_clock).
# Its timed waits upset the threads of a sound server's client library, so
# the game's tones go to ALSA's null device here. That device takes samples
# as fast as they come: a stream left running after a race's sounds would
# keep a core busy, which the waits for a key below would show.
printf 'pcm.!default { type null }\n' >"$WORK/alsa-null.conf"
GAME_LAUNCHER="env ALSA_CONFIG_PATH=$WORK/alsa-null.conf ASAN_OPTIONS=verify_asan_link_order=0"
launch_on_fast_clock 10

DAY="$WORK/day"
"$PREFIX/bin/torvale-newdata" "$DAY" --seed 11 >"$WORK/newdata.log" 2>&1 ||
  fail "torvale-newdata failed: $(cat "$WORK/newdata.log")"
TODAY=$(day_in_settings "$DAY")

# --- Reading the record files ---------------------------------------------
int16() { od -An -j "$2" -N 2 -t d2 "$1" | tr -d ' '; }  # file offset
text() {  # file offset: a length byte and its characters
  local n
  n=$(od -An -j "$2" -N 1 -t u1 "$1" | tr -d ' ')
  dd if="$1" bs=1 skip=$(($2 + 1)) count="$n" 2>/dev/null
}
# The 6-byte real: exponent byte (bias 129, 0 = zero), then 39 fraction
# bits, least significant byte first, the sign in the top bit of the last.
real48() {  # file offset, printed with two decimals
  od -An -j "$2" -N 6 -t u1 "$1" | awk '{
    if ($1 == 0) { printf "%.2f", 0; exit }
    f = $2 + $3 * 256 + $4 * 65536 + $5 * 16777216 + ($6 % 128) * 4294967296
    v = (1 + f / 549755813888) * 2 ^ ($1 - 129)
    if ($6 >= 128) v = -v
    printf "%.2f", v
  }'
}
player_record() {  # initials: the record number in P1.DAT
  local n
  for ((n = 5; n <= 99; n++)); do
    if [[ "$(text "$DAY/P1.DAT" $((n * 38)))" == "$1" ]]; then
      echo "$n"
      return
    fi
  done
  echo 0
}
jockey_totals() {  # mounts wins seconds thirds over the 24 jockeys
  local j m=0 w=0 s=0 t=0
  for ((j = 1; j <= 24; j++)); do
    m=$((m + $(int16 "$DAY/J1.dat" $((j * 21 + 13)))))
    w=$((w + $(int16 "$DAY/J1.dat" $((j * 21 + 15)))))
    s=$((s + $(int16 "$DAY/J1.dat" $((j * 21 + 17)))))
    t=$((t + $(int16 "$DAY/J1.dat" $((j * 21 + 19)))))
  done
  echo "$m $w $s $t"
}
JOCKEYS_BEFORE=$(jockey_totals)
BEFORE="$WORK/before"
mkdir -p "$BEFORE"
cp "$DAY/HRD.Dat" "$DAY/HCD.Dat" "$BEFORE/"

# --- Keys ------------------------------------------------------------------
key() { T send-keys -t "$PANE" "$@"; }
field() {  # a typed field: its text and Enter
  sleep 0.2
  type_line "$1"
}
new_player() {  # number initials
  step "Enter The Initials Of Player $1" 5
  field "$2"
  step "NEW PLAYER" 5 Space
  step "<X> TO CONTINUE" 5 X
}
bet() {  # the menu key, the dialog's kind key or "", then its typed fields
  key "$1"
  if [[ -n "$2" ]]; then
    sleep 0.3
    key "$2"
  fi
  shift 2
  local f
  for f in "$@"; do field "$f"; done
  step "[Y/N] ?" 5 Y  # "Confirm" or "CONFIRM", as each dialog says it
  sleep 0.5
}

# --- The day ---------------------------------------------------------------
start_pane "$DAY"
run_game
step "Press Any To Continue" 10 Space
step "SET UP PROGRAM" 5 2 y  # sound on: the bugle and the flag tone each race
sleep 0.3
key X
step "Enter The Number Of Players" 10
field 2
new_player 1 AAA
new_player 2 BBB

declare -A ORDER
for race in 1 2; do
  step "<X> Exit Form" 20 X  # the racing form comes first
  step "Player  1.  AAA" 20
  check_idle_cpu "race $race: the wager menu, sound on, waiting for a key," 5
  bet W W 3 10    # $10 to win on the 3
  bet E S 3 5 5   # a $5 exacta, the 3 over the 5
  key '*'
  step "Player  2.  BBB" 5
  bet S "" 5 20  # $20 to show on the 5
  bet P P 1 4     # $4 to place on the 1
  key '*'
  # Keys pressed while the horses run are forgotten when the race ends.
  step "AND THERE THEY GO" 30 X X
  step "THE RACE IS OFFICIAL" 60
  sleep 1
  pane_text >"$WORK/results-$race"
  check_idle_cpu "race $race: the results, sound on, waiting for a key," 5
  ORDER[$race]=$(text_at 60 13 15)
  expect_eq "race $race: the results wait for a key of their own" \
    "$(text_at 2 25 9)" "<C> Chart"
  key X
  step "PLAYER # 1.  AAA" 5 X
  step "PLAYER # 2.  BBB" 5 X
  step "Player Standings" 5
  sleep 0.3
  pane_text >"$WORK/standings-$race"
  if ((race == 1)); then key '*'; fi
done
key Q
step "Are You Sure ?" 5 Y
step "GAME OVER" 10
expect_eq "the game ends with 0 after the quit" "$(game_exit_code 10)" 0
check_terminal_sane "after GAME OVER"

# --- The standings against the player file --------------------------------
standing() {  # label player: the figure in that player's column
  local line
  line=$(grep -F "$1" "$WORK/standings-2" | head -1)
  local column=$((20 + 15 * ($2 - 1)))
  printf '%s' "${line:$column:9}" | tr -d ' '
}
expect_eq "standings: two race rows" "$(grep -c '^Race # ' "$WORK/standings-2")" 2
for p in 1 2; do
  initials=$([[ $p == 1 ]] && echo AAA || echo BBB)
  n=$(player_record "$initials")
  if ((n == 0)); then
    fail "$initials is not in P1.DAT"
    continue
  fi
  at=$((n * 38))
  bankroll=$(real48 "$DAY/P1.DAT" $((at + 10)))
  borrowed=$(real48 "$DAY/P1.DAT" $((at + 4)))
  expect_eq "$initials: Current Bankroll is the file's bankroll" \
    "$(standing "Current Bankroll" $p)" "$bankroll"
  expect_eq "$initials: Borrowed is the file's loans above the stake" \
    "$(standing "Borrowed" $p)" "$(awk -v b="$borrowed" 'BEGIN { printf "%.2f", b - 1000 }')"
  expect_eq "$initials: SEASON EARNINGS is bankroll less loans" \
    "$(standing "SEASON EARNINGS" $p)" \
    "$(awk -v a="$bankroll" -v b="$borrowed" 'BEGIN { printf "%.2f", a - b }')"
  race1=$(grep -F "Race # 1" "$WORK/standings-2" | cut -c$((21 + 15 * (p - 1)))-$((29 + 15 * (p - 1))))
  race2=$(grep -F "Race # 2" "$WORK/standings-2" | cut -c$((21 + 15 * (p - 1)))-$((29 + 15 * (p - 1))))
  expect_eq "$initials: Earnings Today sums the two races" "$(standing "Earnings Today" $p)" \
    "$(awk -v a="$race1" -v b="$race2" 'BEGIN { printf "%.2f", a + b }')"
  expect_eq "$initials: one day played" "$(int16 "$DAY/P1.DAT" $((at + 16)))" 1
  expect_eq "$initials: two races played" "$(int16 "$DAY/P1.DAT" $((at + 18)))" 2
  # The best race is the better of the two race profits the screens showed.
  expect_eq "$initials: HIGH RACE is the better race" "$(real48 "$DAY/P1.DAT" $((at + 20)))" \
    "$(awk -v a="$race1" -v b="$race2" 'BEGIN { printf "%.2f", (a > b ? a : b) }')"
  declare "BANKROLL_$initials=$bankroll"
done

# --- The horse, career and jockey files -----------------------------------
# The horses that ran are the records that changed; each now carries its
# race of today as its latest past performance, the older ones moved down.
record() { dd if="$1" bs="$2" skip="$3" count=1 2>/dev/null | od -An -tx1 | tr -d ' \n'; }
declare -A HORSES IN_ORDER
changed=0
for ((n = 0; n < 110; n++)); do
  [[ "$(record "$DAY/HRD.Dat" 269 $n)" != "$(record "$BEFORE/HRD.Dat" 269 $n)" ]] || continue
  changed=$((changed + 1))
  at=$((n * 269))
  label=$(text "$DAY/HRD.Dat" $((at + 45)))
  race=${label##*-}
  if [[ "$label" != "$(printf '%3d-%d' "$TODAY" "$race")" ]] || ((race < 1 || race > 2)); then
    fail "record $n changed but its latest race is [$label]"
    continue
  fi
  HORSES[$race]=$((${HORSES[$race]:-0} + 1))
  read -r -a order <<<"${ORDER[$race]}"
  post=$(int16 "$DAY/HRD.Dat" $((at + 127)))
  finish=$(int16 "$DAY/HRD.Dat" $((at + 241)))
  [[ "${order[$((finish - 1))]:-}" == "$post" ]] && IN_ORDER[$race]=$((${IN_ORDER[$race]:-0} + 1))
  starts=$(int16 "$DAY/HRD.Dat" $((at + 261)))
  [[ "$starts" == $(($(int16 "$BEFORE/HRD.Dat" $((at + 261))) + 1)) ]] ||
    fail "record $n: $starts starts after race $race"
  [[ "$(text "$DAY/HRD.Dat" $((at + 39)))" == "$(text "$BEFORE/HRD.Dat" $((at + 45)))" &&
    "$(text "$DAY/HRD.Dat" $((at + 33)))" == "$(text "$BEFORE/HRD.Dat" $((at + 39)))" ]] ||
    fail "record $n: the older past races did not move down one line"
  career=$((n * 752))
  slot=$(int16 "$BEFORE/HCD.Dat" "$career")
  [[ "$(int16 "$DAY/HCD.Dat" "$career")" == $((slot % 50 + 1)) ]] ||
    fail "record $n: the career ring did not move on"
  [[ "$(text "$DAY/HCD.Dat" $((career + 2 + 6 * (slot - 1))))" == "$label" ]] ||
    fail "record $n: the career's slot $slot does not hold race $race"
  [[ "$(int16 "$DAY/HCD.Dat" $((career + 302 + 2 * (slot - 1))))" == "$finish" ]] ||
    fail "record $n: the career's finishing position differs"
done
expect_eq "sixteen horse records changed" "$changed" 16
for race in 1 2; do
  expect_eq "race $race: eight horses carry it as their latest race" "${HORSES[$race]:-0}" 8
  expect_eq "race $race: their finishing positions are the official order" \
    "${IN_ORDER[$race]:-0}" 8
done
read -r -a before <<<"$JOCKEYS_BEFORE"
read -r -a after <<<"$(jockey_totals)"
expect_eq "jockeys: 16 more mounts, 2 more of each of the first three" \
  "$((after[0] - before[0])) $((after[1] - before[1])) $((after[2] - before[2])) $((after[3] - before[3]))" \
  "16 2 2 2"

# --- The next day finds the players ---------------------------------------
start_pane "$DAY"
run_game
step "Press Any To Continue" 10 Space
step "SET UP PROGRAM" 5 X
step "Enter The Number Of Players" 10
field 2
for initials in AAA BBB; do
  step "Enter The Initials Of Player" 5
  field "$initials"
  step "Player Found In DataBase" 5
  sleep 0.3
  wanted="BANKROLL_$initials"
  expect_eq "the next day: $initials has the bankroll of the file" \
    "$(text_at 30 9 9 | tr -d ' ')" "${!wanted}"
  key X
  step "<X> TO CONTINUE" 5 X
done
step "<X> Exit Form" 20 X
step "Player  1.  AAA" 20
next="DAY $((TODAY + 1))"
expect_eq "the next day is day $((TODAY + 1))" "$(text_at 4 1 ${#next})" "$next"
key C-c
expect_eq "Ctrl-C ends the next day with 130" "$(game_exit_code 5)" 130
check_terminal_sane "after Ctrl-C on the next day"

# --- A stop signal while the quit's race is recorded ------------------------
# The update holds stop signals back until the four files are whole, and no
# key is read after the last race: the signal must still end the run as an
# interruption, with the race recorded whole.
DAY="$WORK/quit-day"
"$PREFIX/bin/torvale-newdata" "$DAY" --seed 12 --days 0 >"$WORK/newdata.log" 2>&1 ||
  fail "torvale-newdata failed: $(cat "$WORK/newdata.log")"
start_pane "$DAY"
launcher=$GAME_LAUNCHER
# Write 1 is the settings; the player's record goes through the journal in
# writes 2 to 5 (its head, the record, its closing mark, the record in
# place); write 6 is the update's first.
GAME_LAUNCHER+=" TORVALE_KILL_AFTER_WRITE=6:$(kill -l TERM)"
run_game
GAME_LAUNCHER=$launcher
step "Press Any To Continue" 10 Space
step "SET UP PROGRAM" 5 X
step "Enter The Number Of Players" 10
field 1
new_player 1 ZZZ
step "<X> Exit Form" 20 X
step "Player  1.  ZZZ" 20 '*'
step "THE RACE IS OFFICIAL" 60
sleep 0.5
key X
step "PLAYER # 1.  ZZZ" 5 X
step "Player Standings" 5 Q
step "Are You Sure ?" 5 Y
expect_eq "a SIGTERM held back while the last race is recorded ends the run with 143" \
  "$(game_exit_code 20)" 143
check_terminal_sane "after the SIGTERM held back by the last update"
n=$(player_record ZZZ)
expect_eq "the quit's race is recorded whole: ZZZ has one race played" \
  "$(int16 "$DAY/P1.DAT" $((n * 38 + 18)))" 1
if [[ -e "$DAY/UPDATE.JNL" ]]; then fail "the update left its journal behind"; else pass "no journal is left"; fi

echo "$PASSES passed, $FAILURES failed"
((FAILURES == 0))
