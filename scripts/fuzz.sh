#!/usr/bin/env bash
# Builds the fuzzers (clang with libFuzzer, the fuzz preset) and runs each one for SECONDS (default 300)
# over its seed corpus in fuzz/corpus/<name>; new inputs it finds go to build/fuzz/corpus/<name>, a crash
# to build/fuzz/findings/. Prints the executions of each and fails on the first finding.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel "$(nproc)"
mkdir -p build/fuzz/findings
total=0
status=0
for name in admin_ini sql_text filter_expression gtin_answer mail_body; do
  work=build/fuzz/corpus/$name
  mkdir -p "$work"
  log=build/fuzz/$name.log
  if ASAN_OPTIONS=detect_leaks=0 build/fuzz/fuzz/fuzz_$name -max_total_time="$seconds" -timeout=10 \
      -print_final_stats=1 -artifact_prefix="build/fuzz/findings/$name-" "$work" "fuzz/corpus/$name" \
      >"$log" 2>&1; then
    result="no finding"
  else
    result="FINDING (see $log and build/fuzz/findings/)"
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  runs=${runs:-0}
  total=$((total + runs))
  printf 'fuzz %-18s %3s s %10s executions  %s\n' "$name" "$seconds" "$runs" "$result"
  [ "$status" = 0 ] || tail -40 "$log"
  [ "$status" = 0 ] || break
done
printf 'fuzz: %s executions in all\n' "$total"
exit "$status"
