#!/usr/bin/env bash
# Says which Debian package to install for each missing build dependency of
# a task (play, test or bench), or installs them with --install (as CI does).
#   scripts/check-deps.sh [play|test|bench] [--install]
set -u
task=play
install=0
for arg in "$@"; do
  case "$arg" in
    --install) install=1 ;;
    play|test|bench) task=$arg ;;
    *) echo "usage: $0 [play|test|bench] [--install]" >&2; exit 2 ;;
  esac
done

missing=()
need() {  # need PACKAGE TEST...
  local package=$1; shift
  if ! "$@" >/dev/null 2>&1; then missing+=("$package"); fi
}
has_header() {
  local dir
  for dir in /usr/include /usr/local/include /opt/homebrew/include; do
    [ -e "$dir/$1" ] && return 0
  done
  return 1
}

need cmake command -v cmake
need g++ command -v g++
need make command -v make
need libncurses-dev has_header ncursesw/curses.h
if [ "$task" = test ]; then
  need libgtest-dev has_header gtest/gtest.h
  need tmux command -v tmux
fi
if [ "$task" = test ] || [ "$task" = bench ]; then
  need libbenchmark-dev has_header benchmark/benchmark.h  # the test build compiles them too
fi

# The speaker's audio library is optional: without it the game is silent.
optional=()
has_header portaudio.h || optional+=(portaudio19-dev)

if [ $install -eq 1 ]; then
  [ ${#missing[@]} -eq 0 ] && [ ${#optional[@]} -eq 0 ] && exit 0
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >/dev/null || true
  if ! apt-get install -y -qq "${missing[@]}" "${optional[@]}" >/dev/null; then
    [ ${#missing[@]} -eq 0 ] || apt-get install -y -qq "${missing[@]}" >/dev/null || exit 1
  fi
  exit 0
fi
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Torvale needs these packages to build ($task): ${missing[*]}" >&2
echo "Install them with: sudo apt-get install ${missing[*]}" >&2
exit 1
