#!/usr/bin/env bash
# The whole native test suite, built and run under AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer (preset asan). Any report of
# theirs stops the test that made it, and so fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset asan
cmake --build --preset asan -j2
ctest --preset asan -j2
