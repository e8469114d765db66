#!/usr/bin/env bash
# Says which Debian package to install for each missing build dependency of
# a task (play, test, bench or fuzz), or installs them with --install (as make
# and CI do).
#   scripts/check-deps.sh [play|test|bench|fuzz] [--install]
# TORVALE_SOUND=OFF in the environment leaves out the audio library of play
# (a silent game); the tests always need it, and a sound server to record.
set -u
task=play
install=0
for arg in "$@"; do
  case "$arg" in
    --install) install=1 ;;
    play|test|bench|fuzz) task=$arg ;;
    *) echo "usage: $0 [play|test|bench|fuzz] [--install]" >&2; exit 2 ;;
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
has_alsa_plugin() {
  local dir
  for dir in /usr/lib/*/alsa-lib /usr/lib/alsa-lib /usr/lib64/alsa-lib; do
    [ -e "$dir/libasound_module_pcm_$1.so" ] && return 0
  done
  return 1
}
sound=1
case "${TORVALE_SOUND:-ON}" in
  OFF | off | Off | 0 | NO | no | No | FALSE | false | False | N | n) [ "$task" = test ] || sound=0 ;;
esac

need libncurses-dev has_header ncursesw/curses.h
[ $sound -eq 1 ] && need portaudio19-dev has_header portaudio.h
if [ "$task" = test ]; then
  need libgtest-dev has_header gtest/gtest.h
  need tmux command -v tmux
  need util-linux command -v chrt  # make test builds the other trees at the idle priority
  # The game's sound is recorded through a sound server of the test's own.
  need pulseaudio command -v pulseaudio
  need pulseaudio-utils command -v pactl
  need libasound2-plugins has_alsa_plugin pulse
  need faketime command -v faketime  # plays the season's races ten times as fast
  need python3 command -v python3  # runs the README's example of reading the race log
  need librsvg2-bin command -v rsvg-convert  # renders the season chart's SVG as a browser would
  # The sources from which the tests make a locale with a decimal comma.
  need locales test -e /usr/share/i18n/locales/de_DE
fi
# make test runs the fuzz targets briefly: clang and its fuzzer library.
fuzzer_links() {
  local probe
  probe=$(mktemp -d) || return 1
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    >"$probe/f.cpp"
  clang++ -fsanitize=fuzzer,address,undefined "$probe/f.cpp" -o "$probe/f" >/dev/null 2>&1
  local ok=$?
  rm -rf "$probe"
  return $ok
}
if [ "$task" = test ] || [ "$task" = fuzz ]; then
  need clang command -v clang++
  need libclang-rt-dev fuzzer_links
fi
if [ "$task" = test ] || [ "$task" = bench ]; then
  need libbenchmark-dev has_header benchmark/benchmark.h  # the test build compiles them too
fi

[ ${#missing[@]} -eq 0 ] && exit 0
# make play and make test install what is missing: as root straight away,
# otherwise through sudo, which asks for the password.
if [ $install -eq 1 ] && command -v apt-get >/dev/null 2>&1; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  if [ ${#as_root[@]} -eq 0 ] || command -v sudo >/dev/null 2>&1; then
    echo "Installing the packages Torvale needs to build ($task): ${missing[*]}" >&2
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq >/dev/null || true
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y -qq "${missing[@]}" >/dev/null && exit 0
  fi
fi
echo "Torvale needs these packages to build ($task): ${missing[*]}" >&2
echo "Install them with: sudo apt-get install ${missing[*]}" >&2
if [ "$task" = play ] && [[ " ${missing[*]} " == *" portaudio19-dev "* ]]; then
  echo "or, for a game without sound: make play TORVALE_SOUND=OFF" >&2
fi
exit 1
