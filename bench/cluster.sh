#!/usr/bin/env bash
# Stock operations per second and the 99th percentile latency of each stock command, sixteen workstations
# running the stress mix for SECONDS (default 30) on one server and then on a three-node Galera cluster
# (the workstations spread over the nodes), in one run on throwaway servers. BUILD (default build/ci) is
# configured and built by the caller.
#   bench/cluster.sh [SECONDS] [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=${2:-build/ci}
work=$(mktemp -d)
trap 'scripts/galera.sh stop "$work/cluster" >/dev/null 2>&1 || true
      scripts/dbserver.sh stop "$work/server" >/dev/null 2>&1 || true
      rm -rf "$work"' EXIT
scripts/dbserver.sh start "$work/server" >/dev/null
scripts/galera.sh start "$work/cluster" 3 >/dev/null

# run CLIENT_INI: the stress run's lines per command and its total.
run() {
  ARDENO_TEST_SERVER=$1 ARDENO_STRESS_SECONDS=$seconds QT_QPA_PLATFORM=offscreen \
    "$build/tests/stress/stock_stress_test" 2>/dev/null |
    grep -E '^  [a-z ]+ +[0-9]+ done|^stress: [0-9]+ operations' || true
}
one=$(run "$work/server/client.ini")
three=$(run "$work/cluster/client.ini")

field() { sed -E "s/$2/\\1/" <<<"$1"; }
echo "Sixteen workstations, ${seconds} s each: one server, then three Galera nodes on this machine"
printf '%-14s %12s %12s   %12s %12s %10s\n' command 'ops/s one' 'p99 one' 'ops/s x3' 'p99 x3' 'retried x3'
while IFS= read -r line; do
  name=$(field "$line" '^  ([a-z ]+[a-z]) +[0-9]+ done.*')
  other=$(grep -F "  $name " <<<"$three")
  printf '%-14s %12.1f %9s ms   %12.1f %9s ms %10s\n' "$name" \
    "$(bc -l <<<"$(field "$line" '.* ([0-9]+) done.*') / $seconds")" "$(field "$line" '.*p99 +([0-9.]+) ms.*')" \
    "$(bc -l <<<"$(field "$other" '.* ([0-9]+) done.*') / $seconds")" "$(field "$other" '.*p99 +([0-9.]+) ms.*')" \
    "$(field "$other" '.* ([0-9]+) retried.*')"
done < <(grep -E '^  [a-z ]+ +[0-9]+ done' <<<"$one")
total() { grep -E '^stress: [0-9]+ operations' <<<"$1" | sed -E 's/^stress: ([0-9]+) operations.*/\1/'; }
printf '%-14s %12.1f %12s   %12.1f\n' all "$(bc -l <<<"$(total "$one") / $seconds")" '' \
  "$(bc -l <<<"$(total "$three") / $seconds")"
grep -E '^stress: [0-9]+ operations' <<<"$one" | sed 's/^/one server: /'
grep -E '^stress: [0-9]+ operations' <<<"$three" | sed 's/^/cluster:    /'
