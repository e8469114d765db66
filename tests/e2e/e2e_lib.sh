# Shared by the end-to-end scripts: a scratch folder, a private tmux server
# with an 80x25 pane, pass/fail counting, screen reading and waiting, and
# the game installed from the tested build into a scratch prefix.
# Source it after `set -euo pipefail`; it sets SRC, BUILD, WORK, PREFIX.
SRC=${TORVALE_SOURCE_DIR:?the source folder}
BUILD=${TORVALE_BINARY_DIR:?the build folder}
command -v tmux >/dev/null || { echo "FAIL: tmux is needed (apt-get install tmux)"; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/torvale-e2e.XXXXXX")
SOCKET="$WORK/tmux.socket"
PANE=e2e
T() { tmux -S "$SOCKET" -f /dev/null "$@"; }
cleanup() {
  T kill-server 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

FAILURES=0
PASSES=0
fail() {
  echo "FAIL: $*"
  FAILURES=$((FAILURES + 1))
}
pass() {
  echo "ok: $*"
  PASSES=$((PASSES + 1))
}
expect_eq() {  # what got expected
  if [[ "$2" == "$3" ]]; then pass "$1"; else fail "$1: got [$2], expected [$3]"; fi
}
show_pane() {
  echo "---- the pane ----"
  T capture-pane -p -t "$PANE" || true
  echo "------------------"
}

# --- The pane --------------------------------------------------------------
start_pane() {  # a fresh 80x25 pane running a plain shell in folder $1
  # A session that outlives the panes keeps the tmux server up between
  # them: the end of its last session stops the server, and a new session
  # asked for just then finds it going away.
  T has-session -t keep 2>/dev/null || T new-session -d -s keep "exec sleep 86400"
  T kill-session -t "$PANE" 2>/dev/null || true
  rm -f "$WORK/exit" "$WORK/pid" "$WORK/stty"
  # dash, not bash: bash puts the terminal modes back after a job dies,
  # which would hide a game that did not.
  T new-session -d -s "$PANE" -x 80 -y 25 -c "$1" \
    "env PS1='$ ' ENV= LANG=C.UTF-8 LC_ALL=C.UTF-8 /bin/sh"
}
keys() { T send-keys -t "$PANE" "$@"; }
type_line() {
  T send-keys -t "$PANE" -l "$1"
  T send-keys -t "$PANE" Enter
}
pane_text() { T capture-pane -p -t "$PANE"; }
text_at() {  # column row length
  local line
  line=$(pane_text | sed -n "${2}p")
  printf '%s' "${line:$(($1 - 1)):$3}"
}
wait_for_text() {  # text [seconds]
  local tries=$((${2:-10} * 10))
  while ((tries-- > 0)); do
    if pane_text | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}
wait_for_file() {  # path [seconds]
  local tries=$((${2:-10} * 10))
  while ((tries-- > 0)); do
    if [[ -s "$1" ]]; then return 0; fi
    sleep 0.1
  done
  return 1
}

# Starts the installed game from the pane's shell; its pid and, once it has
# ended, its exit code land in files. GAME_LAUNCHER, when a script sets it,
# is a command the game is started under (its pid is then the launcher's);
# GAME_ARGS, the game's arguments.
GAME_LAUNCHER=${GAME_LAUNCHER:-}
GAME_ARGS=${GAME_ARGS:-}
run_game() {  # [shell redirections]
  type_line "sh -c 'echo \$\$ > $WORK/pid; exec $GAME_LAUNCHER $PREFIX/bin/torvale $GAME_ARGS' ${1:-}; echo \$? > $WORK/exit"
  wait_for_file "$WORK/pid" 5 || fail "the game did not start"
}
game_exit_code() {
  if wait_for_file "$WORK/exit" "${1:-10}"; then cat "$WORK/exit"; else echo "still running"; fi
}

# After the game: the pane's terminal is sane again (canonical input with
# echo, the cursor shown, the shell's screen back), checked in the pane.
check_terminal_sane() {  # what happened
  type_line "stty -a > $WORK/stty"
  if ! wait_for_file "$WORK/stty" 5; then
    fail "$1: the shell in the pane does not answer"
    show_pane
    return
  fi
  local words
  words=$(tr ' ;' '\n\n' <"$WORK/stty")
  if grep -qx icanon <<<"$words" && grep -qx echo <<<"$words"; then
    pass "$1: the terminal has icanon and echo again"
  else
    fail "$1: the terminal was left broken: $(grep -o -- '-\?icanon\|-\?echo ' "$WORK/stty" | tr '\n' ' ')"
  fi
  expect_eq "$1: the cursor is shown" "$(T display -p -t "$PANE" '#{cursor_flag}')" 1
  expect_eq "$1: the pane left the game's full screen" \
    "$(T display -p -t "$PANE" '#{alternate_on}')" 0
}

cpu_ticks() {  # utime + stime of a process, in clock ticks
  local fields
  read -r -a fields <<<"$(sed 's/^.*) //' "/proc/$1/stat")"
  echo $((fields[11] + fields[12]))
}
# The game's CPU time over 2 s while it waits for a key: fewer than $2 ticks.
check_idle_cpu() {  # what most-ticks
  local pid before after
  pid=$(cat "$WORK/pid")
  before=$(cpu_ticks "$pid")
  sleep 2
  after=$(cpu_ticks "$pid")
  if ((after - before < $2)); then
    pass "$1 used $((after - before)) ticks in 2 s"
  else
    fail "$1 used $((after - before)) CPU ticks in 2 s"
  fi
}
day_in_settings() { od -An -t d2 -N 2 "$1/R1.DAT" | tr -d ' '; }

# --- A faster clock ----------------------------------------------------------
# The races run on the game's clock of waits; libfaketime, preloaded (so the
# game keeps its own process and its signals), makes that clock run `rate`
# times as fast for the game started under GAME_LAUNCHER. The sanitizers of
# the test build do not mind coming second to it.
launch_on_fast_clock() {  # rate
  local lib
  lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1 \
    /usr/local/lib/faketime/libfaketime.so.1 2>/dev/null | head -1 || true)
  [[ -n "$lib" ]] || { echo "FAIL: libfaketime is needed (apt-get install faketime)"; exit 1; }
  GAME_LAUNCHER+=" LD_PRELOAD=$lib FAKETIME=+0x$1"
}

# A fresh set made by the installed torvale-newdata; a failure is told with
# what the tool said.
make_fresh_set() {  # folder seed
  "$PREFIX/bin/torvale-newdata" "$1" --seed "$2" >"$WORK/newdata.log" 2>&1 ||
    fail "torvale-newdata failed: $(cat "$WORK/newdata.log")"
}

# --- Playing into the day ---------------------------------------------------
field() {  # a typed field: its text, then Enter
  [[ -n "$1" ]] && T send-keys -t "$PANE" -l "$1"
  T send-keys -t "$PANE" Enter
}
game_ended() { [[ -s "$WORK/exit" ]]; }
# Waits for a text, then sends the keys; a text that does not come ends the
# script there, with the pane as it was.
step() {  # what to wait for, seconds, then the keys to send
  local wanted=$1 seconds=$2
  shift 2
  if ! wait_for_text "$wanted" "$seconds"; then
    fail "waited for \"$wanted\""
    show_pane
    echo "$PASSES passed, $FAILURES failed"
    exit 1
  fi
  if (($# > 0)); then keys "$@"; fi
}
wait_or_show() {  # text what
  if wait_for_text "$1" 10; then pass "$2"; else
    fail "$2: no [$1]"
    show_pane
  fi
}
# The bankroll the menu shows for the player whose turn it is, once the menu
# is back with it (the key bar on row 25); the last one read after a while.
menu_bankroll() {  # expected
  local tries=50 shown
  while ((tries-- > 0)); do
    shown=$(text_at 5 17 21)
    if [[ "$shown" == "$1" && "$(text_at 1 25 12)" == " Select  [ ]" ]]; then break; fi
    sleep 0.1
  done
  printf '%s' "$shown"
}
# The installed game in a fresh pane in folder $1, past the title and the
# setup screen.
start_game_past_setup() {  # folder
  start_pane "$1"
  run_game
  wait_or_show "Press Any To Continue" "the title"
  keys Space
  wait_or_show "SET UP PROGRAM" "the setup screen"
  keys x
}
# In an open win dialog: the horse, the amount, the confirmation, and then
# <*> from the wager menu to begin the race.
win_bet_and_off() {  # horse, amount
  field "$1"
  field "$2"
  step "[Y/N] ?" 5 Y
  sleep 0.5
  keys '*'
}
# From the title through the setup to one new player registered, up to
# the last prompt of the registration; stops early when the game has ended
# (a file error, say).
play_to_registration() {  # initials
  wait_for_text "Press Any To Continue" 10 || fail "no title"
  keys Space
  wait_for_text "SET UP PROGRAM" 10 || fail "no setup screen"
  keys x
  local tries=100
  until game_ended || pane_text | grep -qF "Enter The Number Of Players"; do
    ((tries-- > 0)) || break
    sleep 0.1
  done
  game_ended && return
  wait_for_text "Enter The Number Of Players" 1 || fail "no registration"
  field 1
  wait_for_text "Enter The Initials Of Player 1" 10 || fail "no initials asked"
  field "$1"
  wait_for_text "NEW PLAYER" 10 || fail "no new player"
  keys Space
}
# On from there past the racing form to the wager menu of race 1.
play_to_wager_menu() {  # initials
  play_to_registration "$1"
  wait_for_text "<X> TO CONTINUE" 10 || fail "no last prompt of the registration"
  keys x
  wait_for_text "RACING FORM" 10 || fail "no racing form"
  keys x
  wait_for_text " Select  [ ]" 10 || fail "no wager menu"
}

# --- Install ---------------------------------------------------------------
PREFIX="$WORK/prefix"
# The tested build is the one installed (its `build` step finds it up to
# date); a make that runs this test must not lend its jobserver to it.
# Several end-to-end scripts may run at once under ctest; they install one
# after another, so no two builds of the same tree run side by side.
if env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
  flock "$BUILD/.e2e-install.lock" \
  make -C "$SRC" --no-print-directory install BUILD="$BUILD" PREFIX="$PREFIX" \
  >"$WORK/install.log" 2>&1; then
  pass "make install PREFIX=... ran"
else
  fail "make install failed"
  tail -20 "$WORK/install.log"
fi
for installed in bin/torvale bin/torvale-newdata bin/torvale-sim bin/torvale-players \
  share/man/man6/torvale.6 share/man/man1/torvale-newdata.1 share/man/man1/torvale-sim.1 \
  share/man/man1/torvale-players.1; do
  if [[ -e "$PREFIX/$installed" ]]; then pass "installed $installed"; else fail "no $installed"; fi
done
if command -v groff >/dev/null; then
  for page in share/man/man6/torvale.6 share/man/man1/torvale-newdata.1 \
    share/man/man1/torvale-sim.1 share/man/man1/torvale-players.1; do
    warnings=$(groff -man -Tutf8 -ww -z "$PREFIX/$page" 2>&1 || true)
    expect_eq "$page formats without warnings" "$warnings" ""
  done
fi
[[ -x "$PREFIX/bin/torvale" && -x "$PREFIX/bin/torvale-newdata" ]] || {
  echo "0 passed, $((FAILURES + 1)) failed"
  exit 1
}

