#!/usr/bin/env bash
# End to end, the installed game in a real terminal, as the disk and the
# operating system can treat it: each data file missing, truncated,
# read-only, a folder or a link to a full disk at start; a write that fails
# in the middle of a day; a stop signal right after the registration write
# and at random moments of a day. Every time: the message names the file and
# the operation, the exit code says what happened, the terminal is itself
# again and the folder holds a whole season (reliability_season_check).
set -euo pipefail
export LC_ALL=C.UTF-8

source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

CHECK="$BUILD/reliability_season_check"
[[ -x "$CHECK" ]] || { echo "0 passed, 1 failed: no $CHECK"; exit 1; }

FRESH="$WORK/fresh"
"$PREFIX/bin/torvale-newdata" "$FRESH" --seed 3 >"$WORK/newdata.log" 2>&1 ||
  fail "torvale-newdata failed: $(cat "$WORK/newdata.log")"
FIRST_DAY=$(day_in_settings "$FRESH")
FILES=(R1.DAT HPD.Dat HRD.Dat HCD.Dat J1.dat P1.DAT)
CASES=0

fresh_copy() {  # folder
  rm -rf "$1"
  cp -r "$FRESH" "$1"
}
sums() {  # of the regular files only: a link to /dev/full reads forever
  local file
  for file in "${FILES[@]}"; do
    [[ -f "$1/$file" && ! -L "$1/$file" ]] && md5sum <"$1/$file"
  done
  true
}
message_of() { cat "$WORK/err" 2>/dev/null || true; }
# The game in the pane, its standard error to $WORK/err, with the
# environment given (the fault hooks of the test build).
run_with() {  # folder env...
  local folder=$1
  shift
  rm -f "$WORK/err"
  start_pane "$folder"
  type_line "env $* sh -c 'echo \$\$ > $WORK/pid; exec $PREFIX/bin/torvale' 2> $WORK/err; echo \$? > $WORK/exit"
  wait_for_file "$WORK/pid" 5 || fail "the game did not start"
}

# --- Each data file broken at start ----------------------------------------
# What each breakage does to a file, and what the message must say.
break_file() {  # how folder file
  case $1 in
    missing) rm "$2/$3" ;;
    truncated) truncate -s -1 "$2/$3" ;;
    read-only) chmod 0444 "$2/$3" ;;
    folder) rm "$2/$3" && mkdir "$2/$3" ;;
    full-disk) rm "$2/$3" && ln -s /dev/full "$2/$3" ;;
  esac
}
reason_of() {  # how file
  case $1 in
    missing) echo "No such file or directory" ;;
    truncated) echo "too short" ;;
    read-only) echo "read-only" ;;
    folder) echo "it is a folder" ;;
    full-disk) echo "it is not a regular file" ;;
  esac
}
for how in missing truncated read-only folder full-disk; do
  for file in "${FILES[@]}"; do
    # Only the horse file of permanent data is never written: read-only
    # is how it may be.
    [[ $how == read-only && $file == HPD.Dat ]] && continue
    what="$file $how at start"
    SET="$WORK/start-$how-$file"
    fresh_copy "$SET"
    break_file "$how" "$SET" "$file"
    before=$(sums "$SET")
    run_with "$SET"
    CASES=$((CASES + 1))
    code=$(game_exit_code 10)
    expect_eq "$what: exit code" "$code" 1
    msg=$(message_of)
    if [[ "$msg" == *"$file"* && "$msg" == *"$(reason_of "$how" "$file")"* ]]; then
      pass "$what: the message names the file and what is wrong"
    else
      fail "$what: the message is [$msg]"
    fi
    expect_eq "$what: every file as it was" "$(sums "$SET")" "$before"
    check_terminal_sane "$what"
  done
done

# --- A write that fails in the middle of the day ---------------------------
# Write 1 is the new settings file (and rename 1 puts it in place), write
# 2 (and flush 3) the first of the registered player's record, which goes
# through the journal.
for fault in "write:2:28 No space left on device" "write:2:5 Input/output error" \
  "flush:3:5 Input/output error" "rename:1:18 Invalid cross-device link"; do
  armed=${fault%% *}
  reason=${fault#* }
  what="${armed%%:*} ${armed#*:} failing ($reason)"
  SET="$WORK/mid-${armed//:/-}"
  fresh_copy "$SET"
  run_with "$SET" TORVALE_FAULT="$armed"
  play_to_registration RLB
  CASES=$((CASES + 1))
  expect_eq "$what: exit code" "$(game_exit_code 10)" 1
  msg=$(message_of)
  if [[ "$msg" == "torvale: cannot "*"$SET"*"$reason"* || "$msg" == "torvale: cannot "*"./"*"$reason"* ]]; then
    pass "$what: the message names the operation, the file and the reason"
  else
    fail "$what: the message is [$msg]"
  fi
  check_terminal_sane "$what"
  result=$("$CHECK" "$FRESH" "$SET" RLB "$FIRST_DAY" 2>&1) || true
  expect_eq "$what: a whole season" "$result" "races 0"
done

# --- A stop signal right after the registration write ----------------------
# Write 2 is the first of the registration's: the signal waits until the
# record is whole in P1.DAT.
SIGNALS=0
for signal in INT TERM HUP; do
  number=$(kill -l "$signal")
  what="SIG$signal right after the registration write"
  SET="$WORK/signal-$signal"
  fresh_copy "$SET"
  run_with "$SET" TORVALE_KILL_AFTER_WRITE="2:$number"
  play_to_registration RLB
  SIGNALS=$((SIGNALS + 1))
  expect_eq "$what: exit code 128 + $number" "$(game_exit_code 10)" $((128 + number))
  check_terminal_sane "$what"
  result=$("$CHECK" "$FRESH" "$SET" RLB "$FIRST_DAY" 2>&1) || true
  expect_eq "$what: a whole season" "$result" "races 0"
  if od -An -c -j $((5 * 38)) -N 4 "$SET/P1.DAT" | grep -q 'R   L   B'; then
    pass "$what: the player's record is written whole"
  else
    fail "$what: no whole record for RLB in P1.DAT"
  fi
done

# --- Stop signals and kills at random moments of a day ---------------------
# Seeded, so a failure can be replayed with RELIABILITY_SEED.
RANDOM=${RELIABILITY_SEED:-4242}
ROUNDS=${RELIABILITY_ROUNDS:-6}
for ((round = 1; round <= ROUNDS; round++)); do
  STOPS=(INT TERM HUP KILL)
  signal=${STOPS[RANDOM % 4]}
  number=$(kill -l "$signal")
  SET="$WORK/random-$round"
  fresh_copy "$SET"
  run_with "$SET"
  # Into the race, then a moment.
  play_to_wager_menu RND
  keys '*'
  wait_for_text "STARTING GATE" 20 || fail "the race did not start"
  delay=$((RANDOM % 4000))
  sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"
  what="round $round (seed ${RELIABILITY_SEED:-4242}): SIG$signal after $delay ms of the race"
  kill -"$signal" "$(cat "$WORK/pid")" 2>/dev/null || true
  SIGNALS=$((SIGNALS + 1))
  code=$(game_exit_code 10)
  expect_eq "$what: exit code" "$code" $((128 + number))
  if [[ $signal != KILL ]]; then
    # Keys the game had not read yet go to the shell: a line of their own.
    sleep 0.3
    type_line " true"
    sleep 0.3
    check_terminal_sane "$what"
  fi
  result=$("$CHECK" "$FRESH" "$SET" RND "$FIRST_DAY" 2>&1) || true
  if [[ "$result" == "races "* ]]; then pass "$what: a whole season ($result)"; else
    fail "$what: $result"
  fi
done

echo "reliability e2e: $CASES file cases, $SIGNALS signals"
echo "$PASSES passed, $FAILURES failed"
((FAILURES == 0))
