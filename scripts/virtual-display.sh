# Sourced by the scripts that run Wine without a display of the user's: a
# throwaway Wine prefix (code page 936 through the zh_CN.UTF-8 locale) and an
# Xvfb display of their own, both removed when the script exits.
#
#   start_virtual_display NAME SCREEN    e.g. start_virtual_display run 800x360x24

start_virtual_display() {
  local name=$1 screen=$2
  work=$(mktemp -d -t "moxelu-$name.XXXXXX")
  xvfb_pid=
  trap stop_virtual_display EXIT
  # Wine's ANSI code page comes from the Unix locale: zh_CN.UTF-8 gives 936.
  export LC_ALL=zh_CN.UTF-8
  export WINEPREFIX="$work/prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  unset WAYLAND_DISPLAY
  # Xvfb picks a free display number and writes it to fd 3.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" </dev/null >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "$name: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
}

stop_virtual_display() {
  # This prefix's wineserver only, then this script's display.
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
