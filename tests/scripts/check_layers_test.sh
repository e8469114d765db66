#!/usr/bin/env bash
# The layer check itself: each case is one file with one include in a small
# tree of its own, and whether the check must accept it.
set -u
check="$TORVALE_SOURCE_DIR/scripts/check-layers.sh"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

# file in src/ | the include | pass or fail
cases=(
  "shell/console.cpp|shell/game_state.h|pass"
  "shell/console.cpp|data/data_files.h|fail"
  "shell/random.h|platform/null_console.h|fail"
  "shell/text.h|game/game_cycle.h|fail"
  "platform/grid_console.h|shell/console.h|pass"
  "platform/printer.cpp|data/data_files.h|fail"
  "platform/printer.cpp|game/game_cycle.h|fail"
  "data/race_card.cpp|data/data_files.h|pass"
  "data/race_card.cpp|shell/ranking.h|pass"
  "race/race_screen.cpp|tote/tote.h|pass"
  "race/race_engine.cpp|data/data_files.h|pass"
  "race/race_engine.cpp|data/race_card.h|fail"
  "tote/pools.cpp|race/race_internal.h|fail"
  "wagering/bet_tables.cpp|platform/terminal_console.h|fail"
  "settlement/results.cpp|game/game_cycle.h|fail"
  "game/main.cpp|platform/terminal_console.h|pass"
  "game/game_cycle.cpp|race/race_internal.h|pass"
  "sound/speaker.cpp|shell/console.h|fail"
  "data/players.cpp|settlement/settlement.h|fail"
  "data/race_card.cpp|tote/tote.h|fail"
  "registration/registration.cpp|data/data_files.h|pass"
  "race/race_screen.cpp|registration/registration.h|fail"
  "settlement/standings.cpp|handicapping/handicapping.h|pass"
  "race/race_internal.h|race/race.h|pass"
  "tote/tote.h|tote/odds.h|fail"
  "tote/odds.h|tote/tote.h|pass"
  "tote/odds.cpp|shell/console.h|fail"
  "data/players.cpp|shell/console.h|fail"
  "race/race_engine.cpp|shell/console.h|fail"
  "settlement/post_race_update.cpp|shell/console.h|fail"
  "tote/odds.cpp|shell/text.h|pass"
  "tote/odds_line.cpp|shell/console.h|pass"
  "settlement/results_screen.cpp|shell/console.h|pass"
)

for c in "${cases[@]}"; do
  IFS='|' read -r file include want <<<"$c"
  rm -rf "$tmp/src"
  mkdir -p "$tmp/src/$(dirname "$file")"
  printf '// a case\n#include <string>\n#include "%s"\n' "$include" >"$tmp/src/$file"
  if bash "$check" "$tmp" >"$tmp/out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" = "$want" ]; then
    echo "ok: $file including $include: $want"
  else
    echo "FAIL: $file including $include: got $got, expected $want"
    sed 's/^/    /' "$tmp/out"
    failures=$((failures + 1))
  fi
done

# A refusal names the file, the line and the include.
rm -rf "$tmp/src" && mkdir -p "$tmp/src/shell"
printf '#pragma once\n\n#include "race/race.h"\n' >"$tmp/src/shell/table.h"
if bash "$check" "$tmp" 2>&1 | grep -q 'shell/table.h:3: the shell layer may not include "race/race.h"'; then
  echo "ok: the refusal names the file, line and include"
else
  echo "FAIL: the refusal does not name the file, line and include"
  failures=$((failures + 1))
fi

# A file that computes reaches the console through no header either.
rm -rf "$tmp/src" && mkdir -p "$tmp/src/race" "$tmp/src/shell"
printf '#pragma once\n#include "shell/console.h"\n' >"$tmp/src/shell/screen_bits.h"
printf '#pragma once\n#include "shell/screen_bits.h"\n' >"$tmp/src/race/race_internal.h"
printf '#include "race/race_internal.h"\n' >"$tmp/src/race/segments.cpp"
printf '#include "race/race_internal.h"\n' >"$tmp/src/race/race_screen.cpp"
if bash "$check" "$tmp" >"$tmp/out" 2>&1; then got=pass; else got=fail; fi
if [ "$got" = fail ] &&
  grep -q 'race/segments.cpp:1: computes and may not include "race/race_internal.h", which reaches shell/console.h' "$tmp/out" &&
  ! grep -q 'race_screen.cpp' "$tmp/out"; then
  echo "ok: a file that computes is refused a header that reaches the console; a screen is not"
else
  echo "FAIL: the console reached through a header:"
  sed 's/^/    /' "$tmp/out"
  failures=$((failures + 1))
fi

[ $failures -eq 0 ]
