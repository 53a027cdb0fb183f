#!/usr/bin/env bash
# Builds the fuzz targets (preset fuzz: clang with libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each of them: first over every
# input kept in fuzz/corpus, once each, as regression inputs; then for a set
# time. A finding ends the script with a non-zero status, and its input is
# copied into that target's corpus folder, to be kept as a regression input.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     fuzz each target SECONDS (default 60)
#   scripts/fuzz.sh coverage [TARGET...]      line coverage of conversion/ that the corpus reaches
#
# Targets: text conversion strip codec kanji (all by default).
set -euo pipefail
cd "$(dirname "$0")/.."

all_targets=(text conversion strip codec kanji)

# Where each target's inputs come from: its own folder (seeds and kept
# findings) and the code page 936 texts that three of them share.
corpus_dirs() {
  local dirs=("fuzz/corpus/$1")
  [ "$1" != codec ] && [ "$1" != kanji ] && dirs+=(fuzz/corpus/gbk)
  printf '%s\n' "${dirs[@]}"
}
dictionary() {
  case "$1" in
    codec) echo fuzz/utf8.dict ;;
    kanji) echo fuzz/kanji.dict ;;
    *) echo fuzz/kana.dict ;;
  esac
}

# Each kept input run once; libFuzzer stops at the first one that fails.
run_regression() {
  local binary=$1 target=$2 files
  mapfile -t files < <(corpus_dirs "$target" | xargs -I{} find {} -type f 2>/dev/null | sort)
  [ ${#files[@]} -eq 0 ] && return 0
  if ! "$binary" "${files[@]}" >"build/fuzz/logs/$target-regression.log" 2>&1; then
    echo "fuzz: $target fails on a kept input; see build/fuzz/logs/$target-regression.log" >&2
    grep -E '^Running:|^FINDING:|^  (input|expected|actual):|ERROR|SUMMARY' "build/fuzz/logs/$target-regression.log" | tail -8 >&2
    return 1
  fi
}

# Copies what libFuzzer saved of a finding into the target's corpus and shows it.
keep_findings() {
  local target=$1 findings=$2 f
  mkdir -p "fuzz/corpus/$target"
  for f in "$findings"/*; do
    [ -f "$f" ] || continue
    cp "$f" "fuzz/corpus/$target/"
    echo "fuzz: $target finding kept as fuzz/corpus/$target/$(basename "$f"):" >&2
    od -An -tx1 -v "$f" | head -20 >&2
  done
}

fuzz_target() {
  local target=$1 seconds=$2 binary=build/fuzz/fuzz/${1}_fuzzer
  local work=build/fuzz/corpus/$target findings=build/fuzz/findings/$target log=build/fuzz/logs/$target.log
  mkdir -p "$work" "$findings" "fuzz/corpus/$target"
  rm -f "$findings"/*
  run_regression "$binary" "$target" || return 1
  local dirs status=0
  mapfile -t dirs < <(corpus_dirs "$target")
  # New inputs go to the first folder, in the build tree; the kept corpus is only read.
  "$binary" -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
    -dict="$(dictionary "$target")" -artifact_prefix="$findings/" "$work" "${dirs[@]}" >"$log" 2>&1 || status=$?
  local execs
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  if [ "$status" -ne 0 ]; then
    grep -E '^FINDING:|^  (input|expected|actual):|ERROR|SUMMARY' "$log" | head -12 >&2 || true
    keep_findings "$target" "$findings"
    echo "fuzz: $target FAILED after ${execs:-?} runs; log: $log" >&2
    return 1
  fi
  printf 'fuzz: %-10s %10s runs in %s s, no finding\n' "$target" "${execs:-?}" "$seconds"
}

coverage() {
  local build=build/fuzz-coverage profiles=build/fuzz-coverage/profiles target
  cmake --preset fuzz -B "$build" \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link -fprofile-instr-generate -fcoverage-mapping" >/dev/null
  cmake --build "$build" --target fuzzers -j2
  rm -rf "$profiles" && mkdir -p "$profiles"
  local binaries=()
  for target in "$@"; do
    local binary=$build/fuzz/${target}_fuzzer files=()
    [ -x "$binary" ] || { echo "fuzz: no target $target (${all_targets[*]})" >&2; exit 2; }
    mapfile -t files < <({ corpus_dirs "$target"; echo "build/fuzz/corpus/$target"; } |
      xargs -I{} find {} -type f 2>/dev/null)
    if [ ${#files[@]} -eq 0 ]; then
      echo "fuzz: $target has no corpus inputs; its lines are left out" >&2
      continue
    fi
    # A kept input that fails ends the run early; what it reached still counts
    # where a profile was written, and the failure is said, not hidden.
    if ! LLVM_PROFILE_FILE="$profiles/$target-%p.profraw" "$binary" "${files[@]}" >"$profiles/$target.log" 2>&1; then
      echo "fuzz: $target failed on a corpus input during the coverage run; see $profiles/$target.log" >&2
    fi
    if compgen -G "$profiles/$target-*.profraw" >/dev/null; then
      binaries+=("$binary")
    else
      echo "fuzz: $target wrote no coverage profile; its lines are left out" >&2
    fi
  done
  if [ ${#binaries[@]} -eq 0 ]; then
    echo "fuzz: no coverage profile was written, so there is no report (no corpus inputs, or every run failed)" >&2
    exit 1
  fi
  llvm-profdata-19 merge -sparse "$profiles"/*.profraw -o "$profiles/all.profdata"
  # llvm-cov takes the first binary as it is and every further one after -object.
  local objects=("${binaries[0]}")
  for target in "${binaries[@]:1}"; do objects+=(-object "$target"); done
  llvm-cov-19 report "${objects[@]}" -instr-profile="$profiles/all.profdata" "$PWD/conversion"
  llvm-cov-19 show "${objects[@]}" -instr-profile="$profiles/all.profdata" "$PWD/conversion" \
    >"$build/conversion-coverage.txt"
  echo "fuzz: unreached lines of conversion/ are those with count 0 in $build/conversion-coverage.txt"
}

if [ "${1:-}" = coverage ]; then
  shift
  [ $# -eq 0 ] && set -- "${all_targets[@]}"
  coverage "$@"
  exit 0
fi

seconds=60
if [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]]; then seconds=$1; shift; fi
[ $# -eq 0 ] && set -- "${all_targets[@]}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2
mkdir -p build/fuzz/logs

failed=0
for target in "$@"; do
  [ -x "build/fuzz/fuzz/${target}_fuzzer" ] || { echo "fuzz: no target $target (${all_targets[*]})" >&2; exit 2; }
  fuzz_target "$target" "$seconds" || failed=1
done
exit "$failed"
