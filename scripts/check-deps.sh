#!/usr/bin/env bash
# Says which Debian package to install for each missing build dependency,
# or installs them when called with --install (as CI does).
set -u
install=0
[ "${1:-}" = "--install" ] && install=1

missing=()
need() {  # need PACKAGE TEST...
  local package=$1; shift
  if ! "$@" >/dev/null 2>&1; then missing+=("$package"); fi
}
has_header() { [ -e "/usr/include/$1" ] || [ -e "/usr/local/include/$1" ] || [ -e "/opt/homebrew/include/$1" ]; }

need cmake command -v cmake
need g++ command -v g++
need make command -v make
need libncurses-dev has_header ncursesw/curses.h
need libgtest-dev has_header gtest/gtest.h
need libbenchmark-dev has_header benchmark/benchmark.h
need tmux command -v tmux

# The speaker's audio library is optional: without it the game is silent.
optional=()
has_header portaudio.h || optional+=(portaudio19-dev)

if [ ${#missing[@]} -eq 0 ] && { [ $install -eq 0 ] || [ ${#optional[@]} -eq 0 ]; }; then
  exit 0
fi
if [ $install -eq 1 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq "${missing[@]}" "${optional[@]}" >/dev/null ||
    apt-get install -y -qq "${missing[@]}" >/dev/null
  exit $?
fi
echo "Torvale needs these packages to build: ${missing[*]}" >&2
echo "Install them with: sudo apt-get install ${missing[*]}" >&2
exit 1
