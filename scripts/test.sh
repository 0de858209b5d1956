#!/usr/bin/env bash
# Builds everything, runs clang-tidy over the sources (the tidy build preset; a finding fails) and runs
# the whole test suite. CTest starts and stops its own throwaway MariaDB server (tests/… need nothing
# started by hand).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset ci
cmake --build --preset ci --parallel "$(nproc)"
cmake --build --preset tidy
ctest --preset ci --parallel 2
