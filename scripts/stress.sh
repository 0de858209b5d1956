#!/usr/bin/env bash
# The long stress run: sixteen workstations on shared products for SECONDS (default 600) against the
# test server, in the build tree BUILD (default build/dev, configured and built by the caller). Prints
# the operations done, the errors seen and what was lost.
#   scripts/stress.sh [SECONDS] [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
build=${2:-build/dev}
ARDENO_STRESS_SECONDS=$seconds ctest --test-dir "$build" -R '^(db_server_(start|stop)|stock_stress_test)$' \
  --output-on-failure --verbose | grep -E '^[0-9]+: (stress|  )|tests passed|Failed|FAILED|lost'
