#!/usr/bin/env bash
# Conversion speed, measured side by side in one run: romaji, homophones and
# the strip flow on 4 KiB, 1 MiB and 16 MiB of kana-rich text, each against
# the literal chain of replacements, a scalar byte-copy loop and iconv's GBK
# to UTF-8 over the same bytes; then moxelu-convert as a whole process on a
# 16 MiB file, against a process that only reads and writes the file and
# against iconv, and on the same text in UTF-8 with each codec path against
# the same mode from code page 936 and against iconv from UTF-8 to GBK, their
# runs interleaved at random; then the UTF-8 codec alone, each path; last,
# moxelu-convert romaji --read-kanji on 2 MB of kanji-rich text against
# mecab -Oyomi, interleaved too, with each process's peak memory. Prints
# medians and ratios.
#
#   scripts/bench.sh [REPETITIONS]     (default 5; the processes run four times as many)
set -euo pipefail
cd "$(dirname "$0")/.."
# Only what the benchmarks need, looked up without root rights; setup.sh
# (which may need them) runs only when something is missing.
for p in cmake g++ make libbenchmark-dev python3; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    echo "bench: $p is missing; running scripts/setup.sh"
    scripts/setup.sh
    break
  fi
done
cmake --preset native >/dev/null
cmake --build --preset native -j2 --target conversion_bench converter_bench codec_bench kanji_bench >/dev/null
out=build/native/bench/results.json
build/native/bench/conversion_bench --benchmark_repetitions="${1:-5}" --benchmark_report_aggregates_only=true \
  --benchmark_out="$out" --benchmark_out_format=json >/dev/null
python3 - "$out" <<'PY'
import json, sys
runs = {b["run_name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
def time(name): return runs[name]["real_time"] if name in runs else None
sizes = {4096: "4 KiB", 1048576: "1 MiB", 16777216: "16 MiB"}
print(f"{'median':<22}{'size':>8}{'MB/s':>10}{'vs literal':>12}{'vs copy':>10}{'vs iconv':>10}")
for kind in ("Romaji", "Homophones", "Strip"):
    for path, shown in (("Moxelu", kind), ("WithoutWideSteps", kind + " no wide")):
        for size, label in sizes.items():
            one = runs.get(f"{kind}/{path}/{size}")
            if not one: continue
            t = one["real_time"]
            literal, copy, iconv = time(f"{kind}/Literal/{size}"), time(f"ByteCopy/{size}"), time(f"IconvGbkToUtf8/{size}")
            print(f"{shown:<22}{label:>8}{one['bytes_per_second'] / 1e6:>10.0f}"
                  f"{literal / t:>11.1f}x{t / copy:>9.2f}x{iconv / t:>9.2f}x")
print("no wide: kept to the quad and plain steps, as on a processor without AVX-512 VBMI")
print("vs literal: times faster than the literal chain; vs copy: times the byte-copy loop's time;"
      " vs iconv: times faster than iconv GBK to UTF-8")
PY
out=build/native/bench/process-results.json
build/native/bench/converter_bench --benchmark_repetitions="$((4 * ${1:-5}))" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_out="$out" --benchmark_out_format=json >/dev/null
python3 - "$out" <<'PY'
import json, sys
runs = {b["run_name"].removesuffix("/manual_time"): b["real_time"]
        for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
readWrite, iconv = runs["Process/ReadWriteOnly"], runs["Process/IconvGbkToUtf8"]
print(f"\n{'16 MiB file, median':<30}{'ms':>8}{'vs read+write':>15}{'vs iconv':>10}")
for name in ("Romaji", "Homophones", "Strip", "ReadWriteOnly", "IconvGbkToUtf8"):
    t = runs[f"Process/{name}"]
    print(f"{name:<30}{t:>8.1f}{t / readWrite:>14.2f}x{iconv / t:>9.2f}x")
print("vs read+write: times a process that only reads and writes the file (dd, 1 MiB blocks);"
      " vs iconv: times faster than iconv -f GBK -t UTF-8")
toGbk = runs["Process/IconvUtf8ToGbk"]
print(f"\n{'same text in UTF-8, median':<30}{'ms':>8}{'vs gbk':>10}{'vs iconv':>10}")
for mode in ("Romaji", "Strip", "Homophones"):
    for path in ("", "Plain", "Avx2", "Avx512"):
        name = f"Process/Utf8{mode}{path}"
        if name not in runs: continue
        t = runs[name]
        print(f"{mode + (' (' + path.lower() + ')' if path else ''):<30}{t:>8.1f}{t / runs[f'Process/{mode}']:>9.2f}x{toGbk / t:>9.2f}x")
print(f"{'iconv -f UTF-8 -t GBK':<30}{toGbk:>8.1f}")
print("vs gbk: times the same mode with --encoding gbk on the code page 936 file;"
      " vs iconv: times faster than iconv -f UTF-8 -t GBK alone")
PY
build/native/bench/codec_bench --benchmark_repetitions="${1:-5}" --benchmark_report_aggregates_only=true \
  --benchmark_enable_random_interleaving=true 2>/dev/null | grep -E "median|Benchmark"
out=build/native/bench/kanji-results.json
build/native/bench/kanji_bench --benchmark_repetitions="$((4 * ${1:-5}))" --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_out="$out" --benchmark_out_format=json >/dev/null
python3 - "$out" <<'PY'
import json, sys
runs = {b["run_name"].removesuffix("/manual_time"): b
        for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
mecab = runs["Kanji/MecabYomi"]["real_time"]
print(f"\n{'2 MB of kanji-rich text, median':<36}{'ms':>8}{'peak MiB':>10}{'vs mecab':>10}")
for name, label in (("Kanji/MoxeluRomajiReadKanji", "moxelu-convert romaji --read-kanji"), ("Kanji/MecabYomi", "mecab -Oyomi")):
    r = runs[name]
    print(f"{label:<36}{r['real_time']:>8.1f}{r['peak_MiB']:>10.1f}{mecab / r['real_time']:>9.2f}x")
print("vs mecab: times faster than mecab -Oyomi reading the same file")
PY
