#!/usr/bin/env bash
# Builds the `windows` preset and runs its tests (`ctest --preset windows`)
# under Wine, on a virtual X display and in a throwaway Wine prefix that this
# script creates and removes itself. Needs no DISPLAY and no standard input;
# exits non-zero when the build or a test fails. scripts/setup.sh installs
# what it uses (MinGW, Wine, Xvfb, xdotool, the zh_CN.UTF-8 locale, a CJK font).
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/virtual-display.sh
start_virtual_display windows-tests 1024x768x24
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
