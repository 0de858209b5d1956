#!/usr/bin/env bash
# Builds the fuzzers (clang with libFuzzer, the fuzz preset) and runs each one for SECONDS (default 300)
# over its seed corpus in fuzz/corpus/<name>, as many at once as there are processors; new inputs it finds
# go to build/fuzz/corpus/<name>, a crash to build/fuzz/findings/. Prints the executions of each and fails
# when any of them found something.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel "$(nproc)"
mkdir -p build/fuzz/findings
names=(admin_ini sql_text filter_expression gtin_answer mail_body)
# One fuzzer per processor at a time: each is single-threaded.
run_one() {
  local name=$1 work=build/fuzz/corpus/$1
  mkdir -p "$work"
  local rc=0
  ASAN_OPTIONS=detect_leaks=0 build/fuzz/fuzz/fuzz_$name -max_total_time="$seconds" -timeout=10 \
    -print_final_stats=1 -artifact_prefix="build/fuzz/findings/$name-" "$work" "fuzz/corpus/$name" \
    >"build/fuzz/$name.log" 2>&1 || rc=$?
  echo "$rc" >"build/fuzz/$name.status"
}
running=0
for name in "${names[@]}"; do
  rm -f "build/fuzz/$name.status"
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$(nproc)" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
total=0
status=0
for name in "${names[@]}"; do
  log=build/fuzz/$name.log
  if [ "$(cat "build/fuzz/$name.status" 2>/dev/null)" = 0 ]; then
    result="no finding"
  else
    result="FINDING (see $log and build/fuzz/findings/)"
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  runs=${runs:-0}
  total=$((total + runs))
  printf 'fuzz %-18s %3s s %10s executions  %s\n' "$name" "$seconds" "$runs" "$result"
  [ "$result" = "no finding" ] || tail -40 "$log"
done
printf 'fuzz: %s executions in all\n' "$total"
exit "$status"
