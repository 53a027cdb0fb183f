#!/usr/bin/env bash
# Installs everything that building, running and testing Moxelu needs on Debian 12.
# Safe to run again: it installs only what is missing and generates each locale once.
# Needs root rights only when something is missing: run it as root, or as a
# user who may use sudo (it asks sudo for nothing interactive).
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-i686-posix binutils-mingw-w64-i686
  wine wine32:i386
  xvfb xauth xdotool imagemagick x11-utils
  locales fonts-wqy-microhei
  clang-19 libclang-rt-19-dev llvm-19
  python3 unzip
  mecab libmecab-dev mecab-ipadic-utf8
)

# Runs a command as root: directly when we are root, else through sudo,
# which must not need a password (nothing here may wait on standard input).
as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; return; fi
  if ! command -v sudo >/dev/null; then
    echo "setup: '$*' needs root rights and sudo is not installed: run scripts/setup.sh as root once" >&2
    exit 1
  fi
  if ! sudo -n true 2>/dev/null; then
    echo "setup: '$*' needs root rights and sudo asks for a password: run 'sudo scripts/setup.sh' once, then try again" >&2
    exit 1
  fi
  sudo -n "$@"
}

export DEBIAN_FRONTEND=noninteractive

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root apt-get update -qq </dev/null
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null >/dev/null
elif [ "${need_update:-0}" = 1 ]; then
  as_root apt-get update -qq </dev/null
fi

# Wine takes its ANSI code page from the Unix locale, and only if that locale
# exists: zh_CN.UTF-8 gives code page 936, the program's own; en_US.UTF-8
# (1252) and ja_JP.UTF-8 (932) are the systems on which it shows its code
# page notice, which the window tests check.
locales=(zh_CN en_US ja_JP)
generate=0
for l in "${locales[@]}"; do
  locale -a 2>/dev/null | grep -qiE "^$l\.utf-?8\$" && continue
  echo "setup: adding the $l.UTF-8 locale"
  as_root sed -i "s/^# *\($l.UTF-8 UTF-8\)/\1/" /etc/locale.gen
  grep -q "^$l.UTF-8 UTF-8" /etc/locale.gen || echo "$l.UTF-8 UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
  generate=1
done
if [ "$generate" = 1 ]; then
  echo "setup: generating locales"
  as_root locale-gen >/dev/null
fi
