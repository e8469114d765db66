#!/usr/bin/env bash
# End to end: the game's sound as a player hears it.
#
# Starts a PulseAudio server of its own (a null sink, a private socket, no
# network, no autospawn), and gives the game a HOME whose asoundrc makes
# ALSA's default device a file recorder in front of that server: the file
# holds exactly what the game played, and since the server takes it in real
# time, it keeps the game's timing. Then plays the installed game in a tmux
# pane from the title to the flag, answering each screen by what it asks,
# and measures the recording note by note: every note of the bugle call and
# the flag tone, for pitch and length.
#
# A machine on which no sound server can start skips the test, and says why.
set -euo pipefail
export LC_ALL=C.UTF-8

SKIPPED=77  # the test's SKIP_RETURN_CODE
skip() {
  echo "SKIPPED: $*"
  exit $SKIPPED
}
CHECK=${TORVALE_RACE_SOUND_CHECK:?the recording checker}
command -v pulseaudio >/dev/null || skip "no sound server (apt-get install pulseaudio)"
command -v pactl >/dev/null || skip "no pactl to ask the sound server (apt-get install pulseaudio-utils)"
compgen -G "/usr/lib/*/alsa-lib/libasound_module_pcm_pulse.so" >/dev/null ||
  compgen -G "/usr/lib*/alsa-lib/libasound_module_pcm_pulse.so" >/dev/null ||
  skip "ALSA has no PulseAudio plugin (apt-get install libasound2-plugins)"
if grep -qx 'TORVALE_SPEAKER:INTERNAL=silent' "${TORVALE_BINARY_DIR:?}/CMakeCache.txt"; then
  skip "this build is silent (TORVALE_SOUND=OFF)"
fi

source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

# --- The sound server ------------------------------------------------------
SOUND="$WORK/sound"
mkdir -p "$SOUND/server" "$SOUND/home" "$SOUND/runtime"
chmod 700 "$SOUND/server" "$SOUND/runtime"
SERVER="unix:$SOUND/server/native"
printf 'autospawn = no\n' >"$SOUND/client.conf"
# Every client here (pactl, the game) finds the server only where it is
# told to, and never starts one of its own.
export PULSE_CLIENTCONFIG="$SOUND/client.conf"
unset PULSE_SERVER

SERVER_PID=
stop_sound_server() {
  [[ -n "$SERVER_PID" ]] || return 0
  kill -TERM "$SERVER_PID" 2>/dev/null || true
  local tries=50
  while ((tries-- > 0)) && kill -0 "$SERVER_PID" 2>/dev/null; do sleep 0.1; done
  kill -KILL "$SERVER_PID" 2>/dev/null || true
  wait "$SERVER_PID" 2>/dev/null || true
  SERVER_PID=
}
trap 'stop_sound_server; cleanup' EXIT

# A user's server of the test's own, with its folders in the scratch folder
# (as root too: --system would share one server with the whole machine).
HOME="$SOUND/server" XDG_RUNTIME_DIR="$SOUND/server" XDG_CONFIG_HOME="$SOUND/server/config" \
  PULSE_RUNTIME_PATH="$SOUND/server/runtime" PULSE_STATE_PATH="$SOUND/server/state" \
  pulseaudio -n --daemonize=no --use-pid-file=no --system=no --exit-idle-time=-1 \
  --disallow-exit --disallow-module-loading --realtime=no --high-priority=no \
  --log-target=stderr \
  -L "module-null-sink sink_name=torvale_e2e" \
  -L "module-native-protocol-unix socket=$SOUND/server/native auth-anonymous=1" \
  >"$SOUND/server.log" 2>&1 </dev/null &
SERVER_PID=$!
server() { pactl --server="$SERVER" "$@"; }
tries=100
until server info >/dev/null 2>&1; do
  if ! kill -0 "$SERVER_PID" 2>/dev/null || ((--tries == 0)); then
    echo "---- the sound server's log ----"
    tail -15 "$SOUND/server.log"
    skip "no sound server could start here"
  fi
  sleep 0.1
done
pass "a sound server runs with a null sink"
game_streams() { server list short sink-inputs | wc -l; }

# --- The game's sound device: a recorder in front of the server --------------
HEARD="$SOUND/heard.wav"
cat >"$SOUND/home/.asoundrc" <<EOF
# The game's default sound device: a file recorder in front of the test's
# sound server. The plug keeps the samples in the float format the game
# sends, so the file holds them as they were made.
pcm.!default {
  type plug
  slave {
    pcm "torvale_recorder"
    format FLOAT_LE
  }
}
pcm.torvale_recorder {
  type file
  slave.pcm {
    type pulse
    server "$SERVER"
  }
  file "$HEARD"
  format "wav"
}
EOF

DAY="$WORK/day"
"$PREFIX/bin/torvale-newdata" "$DAY" --seed 42 >/dev/null

# --- From the title to the race ----------------------------------------------
# Each goal and each question is read off one capture of the pane, the
# capture that is answered: a screen that comes between two captures can
# then never be taken for the one before it.
race_screen_shows() { head -1 <<<"$1" | grep -q '^RACE [0-9].*ODDS'; }
wager_menu_shows() { grep -qF "<*> To Begin Race" <<<"$1"; }
# The question a screen asks on the way to the race, latest question first
# (registration keeps its earlier answers on the screen); nothing when it
# asks nothing this drive knows.
question_of() {  # screen
  has() { grep -qF -- "$1" <<<"$screen"; }
  local screen=$1
  if has "<X> TO CONTINUE  <1> TO START AGAIN"; then echo players-listed
  elif has "<ANY> Continue  <1> Start Again"; then echo new-player
  elif has "<X> Use This Player"; then echo player-found
  elif has "Enter The Initials Of Player 1  [   ]"; then echo initials
  elif has "Enter The Number Of Players [1 TO 4]  [ ]"; then echo number-of-players
  elif has "<*> To Begin Race"; then echo wager-menu
  elif has "<X> Exit Form"; then echo racing-form
  elif has "SET UP PROGRAM"; then
    local sound_row
    sound_row=$(sed -n 5p <<<"$screen")
    if [[ "${sound_row:55:8}" == "Sound On" ]]; then echo setup-sound-on; else echo setup; fi
  elif has "Press Any To Continue"; then echo title
  fi
}
answer() {  # question
  case $1 in
    players-listed | player-found | racing-form | setup-sound-on) keys x ;;
    new-player | title) keys Space ;;
    initials) type_line SND ;;
    number-of-players) type_line 1 ;;
    wager-menu) keys '*' ;;
    setup) keys 2 y ;;
  esac
}
# Answers screen after screen until the goal `$1` holds. Each question is
# answered once: the game loses no key on the way, so a question still on
# the pane was answered and the game has not drawn its next screen yet; a
# key sent again would go to the screen after it, perhaps the goal's. Nothing
# is sent by time alone.
ANSWERED=" "
drive_until() {  # goal seconds
  local deadline=$((SECONDS + $2)) screen question
  while ((SECONDS < deadline)); do
    screen=$(pane_text)
    "$1" "$screen" && return 0
    question=$(question_of "$screen")
    if [[ -n "$question" && "$ANSWERED" != *" $question "* ]]; then
      ANSWERED+="$question "
      answer "$question"
    fi
    sleep 0.1
  done
  return 1
}
# The game's streams once they have settled: opening or closing one takes
# the server a moment to show.
streams_become() {  # count
  local tries=50
  while ((tries-- > 0)) && (($(game_streams) != $1)); do sleep 0.1; done
  game_streams
}
# Waiting for a key with sound on, the game holds no stream and uses no CPU.
check_idle_with_sound_on() {  # where
  expect_eq "$1: no stream while the game waits for a key" "$(streams_become 0)" 0
  check_idle_cpu "$1, sound on, waiting for a key," 5
}

start_pane "$DAY"
type_line "export HOME='$SOUND/home' XDG_RUNTIME_DIR='$SOUND/runtime'; unset PULSE_SERVER"
run_game
if ! wait_for_text "Press Any To Continue"; then
  fail "the title screen did not show"
  show_pane
  echo "$PASSES passed, $FAILURES failed"
  exit 1
fi

sleep 1  # whatever the game would open at start has had time to show
check_idle_with_sound_on "the title"

if drive_until wager_menu_shows 30; then
  pass "the wager menu shows"
  check_idle_with_sound_on "the wager menu"
else
  fail "the wager menu did not show"
  show_pane
fi
if drive_until race_screen_shows 30; then
  pass "the race screen shows"
else
  fail "the race screen did not show"
  show_pane
fi
# The speaker wakes at the bugle's first note and plays silence a while
# before it.
expect_eq "the bugle call plays one stream to the server" "$(streams_become 1)" 1
# "FINAL ODDS" is written once the flag tone has stopped.
if wait_for_text "FINAL ODDS" 45; then
  pass "the bugle call and the start went by to the final odds"
else
  fail "no final odds after the start"
  show_pane
fi
# The flag tone is the race's last sound: its stream is closed while the
# race runs on. (The results' wait for a key is checked by the season's
# script, whose races run faster.)
expect_eq "the stream is closed once the flag tone is over" "$(streams_become 0)" 0
keys C-c
expect_eq "Ctrl-C in the race ends the game with 130" "$(game_exit_code 5)" 130
check_terminal_sane "after the race"

# --- What was heard ------------------------------------------------------------
if [[ -s "$HEARD" ]]; then
  while read -r verdict what; do
    case $verdict in
      pass) pass "$what" ;;
      fail) fail "$what" ;;
      *) echo "   $what" ;;
    esac
  done < <("$CHECK" "$HEARD" || true)
else
  fail "nothing was recorded"
  tail -15 "$SOUND/server.log"
fi

stop_sound_server
echo "$PASSES passed, $FAILURES failed"
((FAILURES == 0))
