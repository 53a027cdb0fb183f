#!/usr/bin/env bash
# The code page notice as a user meets it: the built Moxelu.exe started in
# an English and a Japanese locale (ANSI code pages 1252 and 932 under Wine)
# shows the notice before its window, the notice names the setting to change,
# and once it is dismissed the window opens; in the Chinese locale (936) no
# notice comes and the window opens at once.
# Needs DISPLAY and a Wine prefix (scripts/windows-tests.sh) and the locales
# that scripts/setup.sh generates.
# Usage: code_page_notice.sh Moxelu.exe window_probe.exe
set -uo pipefail
exe=$1
probe_exe=$2

failures=0
probe() { wine "$probe_exe" "$@" </dev/null | tr -d '\r'; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
contains() {  # contains NAME TEXT WANTED
  if [[ $2 == *"$3"* ]]; then echo "ok: $1"; else fail "$1: '$3' not in: $2"; fi
}
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null' EXIT

# Starts Moxelu in a locale, waits for its window and closes it; then waits for the process to end.
close_and_wait() {
  probe close
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "$1: Moxelu did not end after its window was closed"
  pid=
}

for locale in en_US.UTF-8 ja_JP.UTF-8; do
  if ! locale -a | grep -qix "${locale/UTF-8/utf8}"; then
    fail "$locale: locale not generated (scripts/setup.sh generates it)"
    continue
  fi
  LC_ALL=$locale wine "$exe" </dev/null >/dev/null 2>&1 &
  pid=$!
  text=$(probe notice) || { fail "$locale: no code page notice"; kill "$pid" 2>/dev/null; pid=; continue; }
  contains "$locale: the notice names the setting in Chinese" "$text" "非 Unicode 程序的语言"
  contains "$locale: the notice names the setting in English" "$text" "language for non-Unicode programs"
  contains "$locale: the notice names the value to choose" "$text" "Chinese (Simplified, China)"
  contains "$locale: the notice says where to change it" "$text" "Change system locale"
  contains "$locale: the notice says to untick the UTF-8 option" "$text" "Beta: Use Unicode UTF-8 for worldwide language support"
  sleep 1
  if probe focus >/dev/null 2>&1; then fail "$locale: the window opened while the notice was still open"; else echo "ok: $locale: no window while the notice is open"; fi
  probe dismiss
  if probe wait; then echo "ok: $locale: the window opens once the notice is dismissed"; else fail "$locale: no window after the notice"; fi
  close_and_wait "$locale"
done

LC_ALL=zh_CN.UTF-8 wine "$exe" </dev/null >/dev/null 2>&1 &
pid=$!
if probe wait; then echo "ok: zh_CN.UTF-8: the window opens"; else fail "zh_CN.UTF-8: no window"; fi
if probe no-notice; then echo "ok: zh_CN.UTF-8: no code page notice"; else fail "zh_CN.UTF-8: a code page notice appeared"; fi
close_and_wait zh_CN.UTF-8

[ "$failures" -eq 0 ] && echo "code page notice: all checks passed" || echo "code page notice: $failures failed"
exit $((failures > 0))
