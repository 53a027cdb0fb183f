#!/usr/bin/env bash
# End to end: starts the built Moxelu.exe as a user would, types kana into
# the left box with real key events (xdotool), clicks the buttons, reads the
# boxes from another process (window_probe.exe) and closes the window with Esc.
# Needs DISPLAY, a Wine prefix with code page 936 (scripts/windows-tests.sh).
# Usage: end_to_end.sh Moxelu.exe window_probe.exe
set -uo pipefail
exe=$1
probe_exe=$2

failures=0
probe() { wine "$probe_exe" "$@" | tr -d '\r'; }
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAIL: $1: expected '$2', got '$3'"; failures=$((failures + 1)); fi
}
expect() {  # expect NAME EXPECTED COMMAND...: runs COMMAND until it prints EXPECTED, for at most 10 s
  local name=$1 expected=$2 actual=
  shift 2
  for _ in $(seq 1 20); do
    actual=$("$@")
    [ "$actual" = "$expected" ] && break
    sleep 0.5
  done
  check "$name" "$expected" "$actual"
}
checked_conversion() { probe check "$1" >/dev/null && echo ok || echo different; }
click_control() {  # the centre of a control, by its ID
  local x y
  read -r x y < <(probe center "$1")
  xdotool mousemove "$x" "$y" click 1
  sleep 0.5
}
hex_of_box() { probe text "$1"; }

wine "$exe" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

probe wait || { echo "FAIL: Moxelu.exe showed no window"; exit 1; }
sleep 1
check "left box starts with the 122-byte chart" 244 "$(hex_of_box 100 | tr -d '\n' | wc -c)"

# Type kana into the left box: click into it, select all, type over it.
click_control 100
expect "a click puts the focus into 编辑框1" 100 probe focus
xdotool key --delay 100 ctrl+a
xdotool type --delay 120 'かんじ'
expect "typed kana reach the left box as code page 936" A4ABA4F3A4B8 hex_of_box 100

click_control 110   # 按钮1
expect "按钮1 writes the romaji of the left box" ok checked_conversion romaji
expect "romaji of かんじ" "$(printf 'kan ji' | od -An -tx1 | tr -d ' \n' | tr a-f A-F)" hex_of_box 120

click_control 130   # 按钮2
expect "按钮2 writes the homophones of the left box" ok checked_conversion homophones

# Kanji with kana in brackets, then 按钮3.
click_control 100
expect "a click puts the focus into 编辑框1" 100 probe focus
xdotool key --delay 100 ctrl+a
xdotool type --delay 120 '汉字(かんじ)'
expect "typed kanji and brackets" BABAD7D628A4ABA4F3A4B829 hex_of_box 100
click_control 140   # 按钮3
expect "按钮3 leaves the kana" A4ABA4F3A4B8 hex_of_box 100

# Tab and Shift+Tab with real keys.
click_control 100
expect "a click puts the focus into 编辑框1" 100 probe focus
xdotool key Tab
expect "Tab from 编辑框1 reaches 按钮1" 110 probe focus
xdotool key shift+Tab
expect "Shift+Tab goes back to 编辑框1" 100 probe focus
xdotool key shift+Tab
expect "Shift+Tab from 编辑框1 wraps to 按钮3" 140 probe focus
check "Tab typed no character" A4ABA4F3A4B8 "$(hex_of_box 100)"

# Shift+Esc does not close; Esc does, with exit code 0.
xdotool key shift+Escape
sleep 1
if kill -0 "$pid" 2>/dev/null; then echo "ok: Shift+Esc leaves the window open"; else echo "FAIL: Shift+Esc closed it"; failures=$((failures + 1)); fi
click_control 100
expect "a click puts the focus into 编辑框1" 100 probe focus
xdotool key Escape
code=timeout
for _ in $(seq 1 100); do
  if ! kill -0 "$pid" 2>/dev/null; then wait "$pid"; code=$?; break; fi
  sleep 0.1
done
check "Esc ends Moxelu.exe with exit code 0" 0 "$code"

if [ "$failures" -eq 0 ]; then echo "end to end: all checks passed"; exit 0; fi
echo "end to end: $failures checks failed"
exit 1
