#!/usr/bin/env bash
# Builds Moxelu.exe and opens its window under Wine.
# With a DISPLAY the window opens there and this script returns when it is closed.
# With no DISPLAY it opens the window on a virtual display of its own, inside
# Wine's virtual desktop (which draws the caption and frame), saves a
# screenshot to build/screenshot.png, closes the window and says where the
# screenshot is.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
# The window needs no test framework: a first configure leaves the tests
# out; a build tree that scripts/test.sh configured keeps its tests.
if [ -f build/windows/CMakeCache.txt ]; then
  cmake --preset windows </dev/null >/dev/null
else
  cmake --preset windows -DBUILD_TESTING=OFF </dev/null >/dev/null
fi
cmake --build --preset windows --target Moxelu window_probe </dev/null

# Wine's ANSI code page comes from the Unix locale: zh_CN.UTF-8 gives 936.
export LC_ALL=zh_CN.UTF-8 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

if [ -n "${DISPLAY:-}" ]; then
  exec wine build/windows/Moxelu.exe
fi

# No display: a throwaway Wine prefix and an Xvfb display the size of the virtual desktop.
desktop=800x360
source scripts/virtual-display.sh
start_virtual_display run "${desktop}x24"

echo "run: no DISPLAY; opening Moxelu on a virtual display (Wine's first start takes 10-20 s)"
wineboot -i </dev/null >/dev/null 2>&1
# Wine programs of this prefix started without explorer join the virtual
# desktop "moxelu" too, so that the probe below finds the window there.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d moxelu /f </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v moxelu /d "$desktop" /f </dev/null >/dev/null 2>&1
wine explorer "/desktop=moxelu,$desktop" build/windows/Moxelu.exe </dev/null >/dev/null 2>&1 &
moxelu_pid=$!
probe() { wine build/windows/window_probe.exe "$@" </dev/null; }
probe wait
sleep 2
import -window root build/screenshot.png
probe close
for _ in $(seq 1 100); do kill -0 "$moxelu_pid" 2>/dev/null || break; sleep 0.1; done
echo "run: screenshot saved to $(pwd)/build/screenshot.png"
