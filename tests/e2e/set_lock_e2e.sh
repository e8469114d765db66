#!/usr/bin/env bash
# End to end, a set kept elsewhere through links: a game plays it from one
# folder of links; a second game from another folder of links to the same
# set, a game in the set's own folder and torvale-newdata --force on the
# other folder are each refused, naming the file of the set the two share,
# and the set's files are as they were. Once the first game has ended, the
# second one starts.
set -euo pipefail
export LC_ALL=C.UTF-8

source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"

SET="$WORK/set"
"$PREFIX/bin/torvale-newdata" "$SET" --seed 5 --days 1 >"$WORK/newdata.log" 2>&1 ||
  fail "torvale-newdata failed: $(cat "$WORK/newdata.log")"
FILES=(R1.DAT HPD.Dat HRD.Dat HCD.Dat J1.dat P1.DAT races.csv)
for folder in la lb; do
  mkdir "$WORK/$folder"
  for file in "${FILES[@]}"; do ln -s "$SET/$file" "$WORK/$folder/$file"; done
done
sums() { (cd "$SET" && md5sum "${FILES[@]}"); }

# A program started from another terminal while the first game plays: its
# exit code and what it said.
second() {  # name folder command...
  local name=$1 folder=$2
  shift 2
  rm -f "$WORK/$name.err" "$WORK/$name.code"
  T new-session -d -s "$name" -x 80 -y 25 -c "$folder" \
    "sh -c '$* 2>$WORK/$name.err; echo \$? >$WORK/$name.code'"
  wait_for_file "$WORK/$name.code" 10 || fail "$name did not end"
  T kill-session -t "$name" 2>/dev/null || true
}

start_pane "$WORK/la"
run_game
wait_for_text "Press Any To Continue" || fail "the first game did not show its title"
keys Space
wait_for_text "SET UP PROGRAM" 5 || fail "the first game did not go on to its setup"
before=$(sums)
shared="$(cd "$SET" && pwd -P)/R1.DAT"

second game "$WORK/lb" "$PREFIX/bin/torvale"
expect_eq "a game from the other folder of links ends with 1" "$(cat "$WORK/game.code")" 1
expect_eq "it names the file of the set the two share" "$(cat "$WORK/game.err")" \
  "torvale: another game is already playing the set that $shared belongs to ($WORK/lb/R1.DAT leads to it), from another folder; two at once would spoil the player file."

second own "$SET" "$PREFIX/bin/torvale"
expect_eq "a game in the set's own folder ends with 1" "$(cat "$WORK/own.code")" 1
expect_eq "it names the file, which is no link there" "$(cat "$WORK/own.err")" \
  "torvale: another game is already playing the set that $shared belongs to, from another folder; two at once would spoil the player file."

second newdata "$WORK/lb" "$PREFIX/bin/torvale-newdata" "$WORK/lb" --force --days 0
expect_eq "torvale-newdata --force on the other folder ends with 1" "$(cat "$WORK/newdata.code")" 1
grep -qF "a game is playing the set that $shared belongs to" "$WORK/newdata.err" &&
  pass "torvale-newdata names the shared file" || fail "torvale-newdata said: $(cat "$WORK/newdata.err")"
links=0
for file in "${FILES[@]}"; do [[ -L "$WORK/lb/$file" ]] && links=$((links + 1)); done
expect_eq "the other folder keeps its links" "$links" "${#FILES[@]}"
expect_eq "the set's files are as they were" "$(sums)" "$before"

# The first game ends (Ctrl-C at its setup); the second may play now.
keys C-c
code=$(game_exit_code 10)
expect_eq "the first game ends with 130" "$code" 130
second again "$WORK/lb" "timeout --preserve-status -s INT 3 $PREFIX/bin/torvale"
expect_eq "then a game from the other folder starts, and ends by its signal" \
  "$(cat "$WORK/again.code")" 130

echo "$PASSES passed, $FAILURES failed"
((FAILURES == 0))
