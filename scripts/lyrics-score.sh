#!/usr/bin/env bash
# How many lines of tests/kanji/lyrics.tsv (or the given file) a plain
# analyser (mecab -Oyomi) reads right, and how many Moxelu's kanji reading
# does. Katakana count as hiragana on both sides for the analyser, whose
# readings are all katakana. Lines that Moxelu misreads are listed.
#
# With --pronounced the expected readings are as said (particles わ え お),
# as in tests/kanji/reading_rules.tsv; the analyser writes particles as
# written, so it misses every line with one there.
#
#   scripts/lyrics-score.sh [--pronounced] [FILE]
set -euo pipefail
cd "$(dirname "$0")/.."
flags=()
if [ "${1:-}" = --pronounced ]; then flags=(--pronounced); shift; fi
file=${1:-tests/kanji/lyrics.tsv}
cmake --preset native >/dev/null
cmake --build --preset native -j2 --target read_kanji >/dev/null
python3 - "$file" build/native/tests/kanji/read_kanji "${flags[@]}" <<'PY'
import subprocess, sys
path, tool, flags = sys.argv[1], sys.argv[2], sys.argv[3:]
cases = []
for line in open(path, encoding="utf-8"):
    line = line.rstrip("\n")
    if not line or line.startswith("#"): continue
    text, expected = line.split("\t")
    cases.append((text, expected))
texts = "\n".join(t for t, _ in cases) + "\n"
def hira(s): return "".join(chr(ord(c) - 0x60) if "ァ" <= c <= "ン" else c for c in s)
mecab = subprocess.run(["mecab", "-Oyomi"], input=texts, capture_output=True, text=True, check=True).stdout.splitlines()
ours = subprocess.run([tool, *flags], input=texts, capture_output=True, text=True, check=True).stdout.splitlines()
mecabRight = sum(hira(m) == hira(e) for m, (_, e) in zip(mecab, cases))
oursRight = 0
for o, (t, e) in zip(ours, cases):
    if o == e: oursRight += 1
    else: print(f"moxelu: {t}\n  got      {o}\n  expected {e}")
print(f"{len(cases)} lines: mecab -Oyomi reads {mecabRight} right, Moxelu {oursRight}")
PY
