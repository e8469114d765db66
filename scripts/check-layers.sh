#!/usr/bin/env bash
# Fails when a file of src/ includes a header its layer may not use, so that
# every arrow in the tree points down:
#
#   game/        the top: may include anything below it
#   data/ handicapping/ tote/ wagering/ race/ registration/ settlement/
#                the subsystems: shell/, their own folder, and the chief
#                headers of the other subsystems (never another one's
#                *_internal.h), never platform/ or game/
#   platform/    the backends behind shell/console.h: shell/ and itself only;
#                only game/ chooses and includes them
#   shell/       the ground: nothing outside itself
#
#   scripts/check-layers.sh [SOURCE_ROOT]     (default: the repository)
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
src="$root/src"
[ -d "$src" ] || { echo "check-layers: no src/ in $root" >&2; exit 2; }

subsystems="data handicapping tote wagering race registration settlement"
# The one header through which the other subsystems use each subsystem.
chief() {
  case $1 in
    data) echo "data_files.h" ;;
    *) echo "$1.h" ;;
  esac
}
is_subsystem() { case " $subsystems " in *" $1 "*) return 0 ;; esac; return 1; }

allowed() {  # allowed LAYER INCLUDED_PATH -> 0 when the include points down
  local layer=$1 path=$2 folder=${2%%/*} file=${2#*/}
  [ "$folder" = "$path" ] && folder=""
  case $layer in
    game) return 0 ;;
    shell) [ "$folder" = shell ] ;;
    platform) [ "$folder" = shell ] || [ "$folder" = platform ] ;;
    *)
      [ "$folder" = shell ] && return 0
      [ "$folder" = "$layer" ] && return 0
      is_subsystem "$folder" && [ "$file" = "$(chief "$folder")" ] && return 0
      return 1
      ;;
  esac
}

bad=0
while IFS= read -r -d '' f; do
  rel=${f#"$src"/}
  layer=${rel%%/*}
  case $layer in
    game | shell | platform) ;;
    *) is_subsystem "$layer" || { echo "$rel: a folder of no known layer" >&2; bad=1; continue; } ;;
  esac
  n=0
  while IFS= read -r line; do
    n=$((n + 1))
    [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
    inc=${BASH_REMATCH[1]}
    if ! allowed "$layer" "$inc"; then
      echo "$rel:$n: the $layer layer may not include \"$inc\"" >&2
      bad=1
    fi
  done <"$f"
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

if [ $bad -ne 0 ]; then
  echo "check-layers: includes that point up or sideways (see scripts/check-layers.sh)" >&2
  exit 1
fi
echo "check-layers: every include points down"
