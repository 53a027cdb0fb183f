#!/usr/bin/env bash
# Builds the `windows` preset and runs its tests (`ctest --preset windows`)
# under Wine, on a virtual X display and in a throwaway Wine prefix that this
# script creates and removes itself. Needs no DISPLAY and no standard input;
# exits non-zero when the build or a test fails. scripts/setup.sh installs
# what it uses (MinGW, Wine, Xvfb, xdotool, the zh_CN.UTF-8 locale, a CJK font).
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d -t moxelu-windows-tests.XXXXXX)
xvfb_pid=
cleanup() {
  # This prefix's wineserver only, then this script's display.
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Wine's ANSI code page comes from the Unix locale: zh_CN.UTF-8 gives 936.
export LC_ALL=zh_CN.UTF-8
export WINEPREFIX="$work/prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WAYLAND_DISPLAY

# A display of our own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" </dev/null >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "windows-tests: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
echo "windows-tests: display $DISPLAY, Wine prefix $WINEPREFIX"

cmake --preset windows -DBUILD_TESTING=ON </dev/null
cmake --build --preset windows </dev/null

# Create the prefix once (Wine's first start takes 10-20 s) and keep its
# server and system processes running, so that each test's start is quick.
# The system processes start with the first Wine program and would inherit
# its output; started here, they write to /dev/null instead of holding open
# the pipe through which CTest reads a test's output.
wineboot -i </dev/null >/dev/null 2>&1
wine build/windows/window_probe.exe hold </dev/null >/dev/null 2>&1 &
sleep 2

ctest --preset windows </dev/null
