#!/usr/bin/env bash
# Builds everything, runs clang-tidy over the sources (the tidy build preset; a finding fails) and runs
# the whole test suite, the short stress run and the fault injection among it. CTest starts and stops its
# own throwaway MariaDB server (tests/… need nothing started by hand). Then the fuzzers run a few seconds
# each over their seed corpora, and the suite runs again built with AddressSanitizer and
# UndefinedBehaviorSanitizer (the asan preset).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset ci
cmake --build --preset ci --parallel "$(nproc)"
cmake --build --preset tidy
ctest --preset ci --parallel 2
scripts/fuzz.sh 5
cmake --preset asan
cmake --build --preset asan --parallel "$(nproc)"
ctest --preset asan --parallel 2
