#!/usr/bin/env bash
# Builds everything and runs the whole test suite. The ci preset runs clang-tidy (.clang-tidy) on every
# file as it compiles, and a finding fails the build. CTest starts and stops its own throwaway MariaDB
# server (tests/… need nothing started by hand).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset ci
cmake --build --preset ci --parallel "$(nproc)"
ctest --preset ci --parallel 2
