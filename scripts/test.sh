#!/usr/bin/env bash
# Runs every test: installs what is missing, then the native suite, the same
# suite under the sanitizers, each fuzz target for a while, and the Windows
# program's tests under Wine on a virtual display.
#
#   scripts/test.sh                 everything (what CI runs)
#   FUZZ_SECONDS=10 scripts/test.sh shorter fuzzing
set -euo pipefail
cd "$(dirname "$0")/.."

step() { printf '\n==== %s\n' "$*"; }

step "set-up"
scripts/setup.sh

step "native build and tests"
cmake --preset native
cmake --build --preset native -j2
ctest --preset native

step "native tests under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan
cmake --build --preset asan -j2
ctest --preset asan

step "fuzzing, ${FUZZ_SECONDS:-60} s per target"
scripts/fuzz.sh "${FUZZ_SECONDS:-60}"

step "Windows program under Wine"
scripts/windows-tests.sh

step "all tests passed"
