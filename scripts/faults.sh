#!/usr/bin/env bash
# Every multi-row command killed at each of its statements, in the build tree BUILD (default build/dev,
# configured and built by the caller). Prints each command's statements and the totals: commands x
# statements tried and half-written documents found.
#   scripts/faults.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
ctest --test-dir "$build" -R '^(db_server_(start|stop)|stock_fault_injection_test)$' --output-on-failure \
  --verbose | grep -E '^[0-9]+: ([a-z].* statements,|fault injection|  )|tests passed|Failed|FAILED'
