#!/usr/bin/env bash
# Fails when a file of src/ includes a header its layer may not use, so that
# every arrow in the tree points down. The layers, their ranks and what each
# exposes to the ranks above are the table of src/layers.txt, the same the
# build holds:
#
#   a file includes the headers of its own folder, and of a folder of a lower
#   rank the headers that folder exposes (all of shell/, the chief header of
#   a subsystem, nothing of platform/); the top rank (game/) sees every
#   header below it. A chief header includes nothing of its own folder, for
#   the layers above see it alone. The files that compute (the list of
#   src/computes.txt, which the build reads too) never reach the console,
#   not even through another header.
#
#   scripts/check-layers.sh [SOURCE_ROOT]     (default: the repository)
#
# The tables are always this repository's, whatever tree is checked.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-$here}
src="$root/src"
table="$here/src/layers.txt"
computes_list="$here/src/computes.txt"
[ -d "$src" ] || { echo "check-layers: no src/ in $root" >&2; exit 2; }
[ -r "$table" ] || { echo "check-layers: no layer table $table" >&2; exit 2; }
[ -r "$computes_list" ] || { echo "check-layers: no list of the files that compute $computes_list" >&2; exit 2; }

declare -A rank exposes
top=0
while read -r folder r what _; do
  case $folder in '' | '#'*) continue ;; esac
  rank[$folder]=$r
  exposes[$folder]=$what
  [ "$r" -gt "$top" ] && top=$r
done <"$table"

# The files that compute and never draw, as the build compiles them (from a
# tree without the console): neither they nor any header they include
# reaches shell/console.h. A folder stands for all its files.
pure=$(sed -n 's/^\([a-z][^[:space:]#]*\).*/\1/p' "$computes_list")
CONSOLE=shell/console.h

is_pure() {  # is_pure REL
  local p
  for p in $pure; do
    case $p in
      */) [[ $1 == "$p"* ]] && return 0 ;;
      *) [ "$1" = "$p" ] && return 0 ;;
    esac
  done
  return 1
}

# The headers of src/ a file includes (quoted, by their path under src/).
includes_of() {
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$src/$1" 2>/dev/null
}

declare -A reaches  # header -> yes/no: it or a header it includes is the console
reaches_console() {  # reaches_console HEADER
  local h=$1 inc
  if [ -z "${reaches[$h]:-}" ]; then
    reaches[$h]=no  # a cycle of includes adds nothing
    if [ "$h" = "$CONSOLE" ]; then
      reaches[$h]=yes
    else
      for inc in $(includes_of "$h"); do
        reaches_console "$inc" && { reaches[$h]=yes; break; }
      done
    fi
  fi
  [ "${reaches[$h]}" = yes ]
}

allowed() {  # allowed LAYER INCLUDED_PATH -> 0 when the include points down
  local layer=$1 path=$2 folder=${2%%/*} file=${2#*/}
  [ "$folder" = "$path" ] && return 1
  [ "$folder" = "$layer" ] && return 0
  [ -n "${rank[$folder]:-}" ] || return 1
  [ "${rank[$folder]}" -lt "${rank[$layer]}" ] || return 1
  [ "${rank[$layer]}" -eq "$top" ] && return 0
  case ${exposes[$folder]} in
    all) return 0 ;;
    none) return 1 ;;
    *) [ "$file" = "${exposes[$folder]}" ] ;;
  esac
}

bad=0
while IFS= read -r -d '' f; do
  rel=${f#"$src"/}
  layer=${rel%%/*}
  if [ -z "${rank[$layer]:-}" ]; then
    echo "$rel: a folder of no known layer" >&2
    bad=1
    continue
  fi
  chief=""
  [ "$rel" = "$layer/${exposes[$layer]}" ] && chief=yes
  computes=""
  is_pure "$rel" && computes=yes
  n=0
  while IFS= read -r line; do
    n=$((n + 1))
    [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    inc=${BASH_REMATCH[1]}
    if ! allowed "$layer" "$inc"; then
      echo "$rel:$n: the $layer layer may not include \"$inc\"" >&2
      bad=1
    elif [ -n "$chief" ] && [ "${inc%%/*}" = "$layer" ]; then
      echo "$rel:$n: the chief header of $layer may not include \"$inc\": the layers above see it alone" >&2
      bad=1
    elif [ -n "$computes" ] && reaches_console "$inc"; then
      if [ "$inc" = "$CONSOLE" ]; then
        echo "$rel:$n: computes and may not include \"$inc\"" >&2
      else
        echo "$rel:$n: computes and may not include \"$inc\", which reaches $CONSOLE" >&2
      fi
      bad=1
    fi
  done <"$f"
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

if [ $bad -ne 0 ]; then
  echo "check-layers: includes that point up or sideways (see src/layers.txt)" >&2
  exit 1
fi
echo "check-layers: every include points down"
