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

[ $failures -eq 0 ]
