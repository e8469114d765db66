#!/usr/bin/env bash
# End to end, the installed game in a real terminal, with files that could
# make it wait: TRACK.TXT a FIFO at start, a read-only race log, a
# read-only TRACK.TXT under --track, and printer.txt a FIFO nobody reads, a
# FIFO cat reads, a link to a device, and a FIFO whose reader stopped
# reading. Nothing hangs: a file nobody serves is named in a message (exit
# 1), a stop signal while printing waits ends the game with 128 plus the
# signal, and the terminal is itself again every time.
set -euo pipefail
export LC_ALL=C.UTF-8

source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

FRESH="$WORK/fresh"
"$PREFIX/bin/torvale-newdata" "$FRESH" --seed 5 >"$WORK/newdata.log" 2>&1 ||
  fail "torvale-newdata failed: $(cat "$WORK/newdata.log")"

fresh_copy() {  # folder
  rm -rf "$1"
  cp -r "$FRESH" "$1"
}
# The game in the pane with these arguments, its standard error to
# $WORK/err.
run_args() {  # folder args...
  rm -f "$WORK/err"
  start_pane "$1"
  shift
  GAME_ARGS="$*" run_game "2> $WORK/err"
}
message_of() { cat "$WORK/err" 2>/dev/null || true; }
expect_message() {  # what, then the texts it must hold
  local what=$1 msg part
  shift
  msg=$(message_of)
  for part in "$@"; do
    if [[ "$msg" != *"$part"* ]]; then
      fail "$what: the message [$msg] does not say [$part]"
      return
    fi
  done
  pass "$what: the message says what and where"
}
# A game that did not end by itself is stopped, so the next case starts
# clean.
stop_game() {
  game_ended || kill -KILL "$(cat "$WORK/pid")" 2>/dev/null || true
  game_exit_code 5 >/dev/null
}
# Background helpers this script started, ended by their own pids.
HELPERS=()
end_helpers() {
  local pid
  for pid in "${HELPERS[@]}"; do kill "$pid" 2>/dev/null || true; done
  HELPERS=()
}
trap 'end_helpers; cleanup' EXIT

# --- Files refused at the start -----------------------------------------------
SET="$WORK/track-fifo"
fresh_copy "$SET"
mkfifo "$SET/TRACK.TXT"
run_args "$SET"
what="TRACK.TXT a FIFO at start"
expect_eq "$what: exit code, at once" "$(game_exit_code 10)" 1
expect_message "$what" "cannot read ./TRACK.TXT" "FIFO"
stop_game
check_terminal_sane "$what"

SET="$WORK/log-read-only"
fresh_copy "$SET"
chmod 0444 "$SET/races.csv"
before=$(md5sum <"$SET/races.csv")
run_args "$SET"
what="races.csv read-only at start"
expect_eq "$what: exit code" "$(game_exit_code 10)" 1
expect_message "$what" "races.csv" "read-only"
stop_game
expect_eq "$what: the log as it was" "$(md5sum <"$SET/races.csv")" "$before"
check_terminal_sane "$what"

SET="$WORK/track-read-only"
fresh_copy "$SET"
echo classic >"$SET/TRACK.TXT"
chmod 0444 "$SET/TRACK.TXT"
run_args "$SET" --track real
what="--track real with a read-only TRACK.TXT"
expect_eq "$what: exit code" "$(game_exit_code 10)" 1
expect_message "$what" "TRACK.TXT" "read-only"
stop_game
expect_eq "$what: TRACK.TXT as it was" "$(cat "$SET/TRACK.TXT")" classic
expect_eq "$what: and its mode" "$(stat -c %a "$SET/TRACK.TXT")" 444
check_terminal_sane "$what"

# --- The printer file -----------------------------------------------------
# From the title to the racing form's printer prompt.
to_printer_prompt() {
  play_to_registration PRN
  step "<X> TO CONTINUE" 10 x
  step "RACING FORM" 10 p
  step "Number of Racing Form Copies" 5 1
  step "Prepare Printer and Hit RETURN" 5
}

SET="$WORK/printer-no-reader"
fresh_copy "$SET"
mkfifo "$SET/printer.txt"
run_args "$SET"
to_printer_prompt
keys Enter
what="printer.txt a FIFO nobody reads"
expect_eq "$what: exit code, at once" "$(game_exit_code 10)" 1
expect_message "$what" "cannot open the printer file" "printer.txt" "no program is reading"
stop_game
check_terminal_sane "$what"

SET="$WORK/printer-prompt-signal"
fresh_copy "$SET"
mkfifo "$SET/printer.txt"
run_args "$SET"
to_printer_prompt
kill -TERM "$(cat "$WORK/pid")"
what="SIGTERM at the printer prompt"
expect_eq "$what: exit code 128 + 15" "$(game_exit_code 10)" 143
stop_game
check_terminal_sane "$what"

# A reader of the FIFO that reads to the end of what it is sent, as cat
# does: the whole page, not the first line.
SET="$WORK/printer-spool"
fresh_copy "$SET"
mkfifo "$SET/printer.txt"
cat "$SET/printer.txt" >"$WORK/spooled" &
HELPERS+=($!)
run_args "$SET"
to_printer_prompt
keys Enter
what="printer.txt a FIFO a spool reads"
if wait_for_text "Printed to" 10; then pass "$what: printed"; else fail "$what: not printed"; fi
sleep 0.5
if grep -q "Top 10 Jockey Standings" "$WORK/spooled" && grep -q $'\f' "$WORK/spooled"; then
  pass "$what: the spool has the form's page"
else
  fail "$what: the spool got [$(head -c 200 "$WORK/spooled")]"
fi
kill -TERM "$(cat "$WORK/pid")"
expect_eq "$what: then SIGTERM, exit code" "$(game_exit_code 10)" 143
stop_game
end_helpers

SET="$WORK/printer-device"
fresh_copy "$SET"
ln -s /dev/null "$SET/printer.txt"
run_args "$SET"
to_printer_prompt
keys Enter
what="printer.txt a link to /dev/null"
if wait_for_text "Printed to" 10; then pass "$what: printed"; else fail "$what: not printed"; fi
kill -TERM "$(cat "$WORK/pid")"
expect_eq "$what: then SIGTERM, exit code" "$(game_exit_code 10)" 143
stop_game
expect_eq "$what: still a link" "$(readlink "$SET/printer.txt")" /dev/null

# A reader that holds the FIFO open and reads nothing more: the pipe full,
# the game's write waits until a signal ends it.
for signal in TERM INT HUP; do
  number=$(kill -l "$signal")
  SET="$WORK/printer-stalled-$signal"
  fresh_copy "$SET"
  mkfifo "$SET/printer.txt"
  sh -c 'exec 3<>"$0"; exec sleep 300' "$SET/printer.txt" &
  HELPERS+=($!)
  sleep 0.2
  dd if=/dev/zero of="$SET/printer.txt" bs=4096 count=1000 oflag=nonblock 2>/dev/null || true
  dd if=/dev/zero of="$SET/printer.txt" bs=1 count=8192 oflag=nonblock 2>/dev/null || true
  run_args "$SET"
  to_printer_prompt
  keys Enter
  what="SIG$signal while a write to a stalled printer FIFO waits"
  sleep 0.5
  sleep 1
  if game_ended; then fail "$what: the game did not wait ($(message_of))"; fi
  kill -"$signal" "$(cat "$WORK/pid")"
  expect_eq "$what: exit code 128 + $number" "$(game_exit_code 10)" $((128 + number))
  expect_eq "$what: no file error" "$(message_of)" ""
  stop_game
  sleep 0.3
  type_line " true"
  check_terminal_sane "$what"
  end_helpers
done

echo "$PASSES passed, $FAILURES failed"
((FAILURES == 0))
