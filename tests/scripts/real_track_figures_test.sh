#!/usr/bin/env bash
# scripts/real-track-figures.py on a small set made by the build's
# torvale-newdata: it counts only the races after the history, reads the
# same figures back from the set it kept, and refuses what the history
# cannot give.
set -u
script="$TORVALE_SOURCE_DIR/scripts/real-track-figures.py"
newdata="$TORVALE_TOOLS_DIR/torvale-newdata"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# One seed, one day of history, then two days counted.
if ! python3 "$script" --newdata "$newdata" --seeds 1 --days 1 --races 18 --work "$tmp/sets" \
  >"$tmp/made.txt" 2>"$tmp/err.txt"; then
  fail "the script failed: $(cat "$tmp/err.txt")"
fi
grep -q "^18 races from the race logs of 1 real-track sets$" "$tmp/made.txt" ||
  fail "not 18 races counted: $(head -2 "$tmp/made.txt")"
set=$(ls -d "$tmp"/sets/seed*-days1)
[[ $(($(wc -l <"$set/races.csv") - 1)) -eq $((27 * 8)) ]] || fail "the set does not hold 3 days"

# The same races read from the set kept, the first day skipped.
python3 "$script" --sets "$set" --skip-days 1 >"$tmp/read.txt" 2>&1 || fail "--sets failed"
diff <(tail -n +3 "$tmp/made.txt") <(tail -n +3 "$tmp/read.txt") >/dev/null ||
  fail "the kept set does not give the same figures"

# The falls and disqualifications are the log's own, counted here apart.
counted=$(tail -n $((18 * 8)) "$set/races.csv" | python3 -c '
import csv, sys
header = next(csv.reader(open(sys.argv[1], newline="")))
rows = [dict(zip(header, r)) for r in csv.reader(sys.stdin)]
print(sum(r["final_time"] == "fell" for r in rows), sum(r["disqualified"] == "Y" for r in rows))
' "$set/races.csv")
falls=${counted% *}
dqs=${counted#* }
grep -Eq "^  falls and lost riders +$falls " "$tmp/made.txt" || fail "falls are not $falls"
grep -Eq "^  disqualifications +$dqs " "$tmp/made.txt" || fail "disqualifications are not $dqs"
for section in "By final odds" "under 1-2" "100 up" "the post-time favourite, every race" \
  "its morning line odds-on" "Gross pools" "Photos" "Winning margins" "Wins by post"; do
  grep -qF "$section" "$tmp/made.txt" || fail "no \"$section\""
done

# Each of the other pools has its line, with the boxes' returns.
number='[0-9]+\.[0-9]+'
back='[-+][0-9]+\.[0-9]+'
for kind in trifecta superfecta quinella daily_double pick3 pick4; do
  grep -Eq "^  $kind \(\\\$[12]\) +[0-9]+ +$number +$number +$number +$back +$back +$back\$" \
    "$tmp/made.txt" || fail "no line of $kind with its payoffs and boxes"
done

# More days than torvale-newdata runs are refused before a set is made.
if python3 "$script" --newdata "$newdata" --seeds 1 --days 990 --races 900 --work "$tmp/long" \
  >/dev/null 2>"$tmp/long.txt"; then
  fail "990 days of history and 900 races were not refused"
fi
grep -q "more than the 1000 days" "$tmp/long.txt" || fail "refused without saying why"
[[ ! -e "$tmp/long" ]] || fail "a folder was made for a refused run"

[[ $failures -eq 0 ]] && echo "all cases passed"
exit $((failures > 0))
