#!/usr/bin/env bash
# Latency of each stock command alone (one workstation) and under the load of sixteen, from the stress
# run against the test server: SECONDS each (default 60), in the build tree BUILD (default build/ci,
# configured and built by the caller). Prints the median and the 99th percentile of each command.
#   scripts/latency.sh [SECONDS] [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${2:-build/ci}

run() {
  ARDENO_STRESS_WORKSTATIONS=$1 ARDENO_STRESS_SECONDS=$seconds \
    ctest --test-dir "$build" -R '^(db_server_(start|stop)|stock_stress_test)$' --output-on-failure --verbose |
    grep -E '^[0-9]+:   [a-z ]+ +[0-9]+ done' | sed -E 's/^[0-9]+: +//'
}

alone=$(run 1)
loaded=$(run 16)
echo "Stock commands, ${seconds} s each run: latency alone (1 workstation) and under load (16 workstations)"
printf '%-14s %10s %10s   %10s %10s   %s\n' command 'p50 alone' 'p99 alone' 'p50 x16' 'p99 x16' 'retried/done x16'
while IFS= read -r line; do
  name=$(sed -E 's/ +[0-9]+ done.*//' <<<"$line")
  a=$(grep -F "$name " <<<"$alone")
  p50a=$(sed -E 's/.*p50 +([0-9.]+) ms.*/\1/' <<<"$a")
  p99a=$(sed -E 's/.*p99 +([0-9.]+) ms.*/\1/' <<<"$a")
  p50=$(sed -E 's/.*p50 +([0-9.]+) ms.*/\1/' <<<"$line")
  p99=$(sed -E 's/.*p99 +([0-9.]+) ms.*/\1/' <<<"$line")
  done_=$(sed -E 's/^[a-z ]+ +([0-9]+) done.*/\1/' <<<"$line")
  retried=$(sed -E 's/.* ([0-9]+) retried.*/\1/' <<<"$line")
  printf '%-14s %7s ms %7s ms   %7s ms %7s ms   %s/%s\n' "$name" "$p50a" "$p99a" "$p50" "$p99" "$retried" "$done_"
done <<<"$loaded"
