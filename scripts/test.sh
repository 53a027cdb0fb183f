#!/usr/bin/env bash
# Runs every test: installs what is missing, then the native suite, faults
# planted in the reading conversion and the strip flow (each must be caught),
# the same suite under the sanitizers, each fuzz target for a while, the
# Windows program's tests under Wine on a virtual display, and the release
# package.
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

step "planted faults: the differential tests catch each one"
python3 tests/reference/planted_faults.py

step "native tests under AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer"
scripts/asan-tests.sh

step "fuzzing, ${FUZZ_SECONDS:-60} s per target"
scripts/fuzz.sh "${FUZZ_SECONDS:-60}"

step "Windows program under Wine"
scripts/windows-tests.sh

step "release package"
cmake --build --preset windows --target package
# grep reads the whole listing: with -q it could stop early and leave unzip
# to die of a closed pipe, which pipefail would count as a failure. The
# package is named after the project version, stated once in CMakeLists.txt.
version=$(sed -n 's/^project(Moxelu VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
package=build/windows/Moxelu-$version-win32.zip
unzip -l "$package" | grep 'Moxelu.exe$' >/dev/null
unzip -l "$package"

step "all tests passed"
