#!/usr/bin/env bash
# The test command: builds everything, runs clang-tidy over the sources (a finding fails), runs the whole
# test suite on the optimised build (the short stress run and the fault injection among it; CTest starts
# and stops its own throwaway MariaDB server), runs the fuzzers a few seconds each, and runs the whole
# suite again built with AddressSanitizer and UndefinedBehaviorSanitizer (the asan preset).
#
# The phases overlap where one does not need the other: clang-tidy needs only the compilation database and
# the generated headers, so it runs beside the optimised build; the sanitised build and the fuzzers' build
# run while the optimised suite runs. Builds and clang-tidy run at the lowest CPU priority, so a test
# suite running beside them keeps the processor it needs; the two suites never run at the same time.
# Each phase writes its output to build/logs/<phase>.log; a failing phase prints its log and stops the
# run. The last lines print each phase's time.
#
# Nothing is done twice across runs on one machine: ccache keeps the compiled objects and scripts/tidy.py
# keeps the files clang-tidy found clean, both outside the tree (see the README, "Build caches").
set -euo pipefail
# Each background phase in a process group of its own, so that a failure stops it whole.
set -m
cd "$(dirname "$0")/.."
root=$PWD
logs=$root/build/logs
mkdir -p "$logs"
jobs=$(nproc)
started_at=$(date +%s)

declare -A pid_of began ended status_of
order=()

# start NAME COMMAND...: runs COMMAND in the background as phase NAME.
start() {
  local name=$1
  shift
  order+=("$name")
  began[$name]=$(date +%s)
  echo "[$(elapsed)] $name: started"
  rm -f "$logs/$name.end"
  # The phase notes its own end: a phase waited for late (clang-tidy) still shows its own length.
  (
    set +e
    "$@"
    rc=$?
    date +%s >"$logs/$name.end"
    exit $rc
  ) >"$logs/$name.log" 2>&1 &
  pid_of[$name]=$!
}

# finish NAME: waits for phase NAME; on failure prints its log, stops the other phases and exits.
finish() {
  local name=$1 rc=0
  wait "${pid_of[$name]}" || rc=$?
  ended[$name]=$(cat "$logs/$name.end" 2>/dev/null || date +%s)
  status_of[$name]=$rc
  if [ "$rc" != 0 ]; then
    echo "[$(elapsed)] $name: FAILED (exit $rc); its log, $logs/$name.log:"
    tail -n 400 "$logs/$name.log"
    stop_all
    summary
    exit 1
  fi
  echo "[$(elapsed)] $name: done in $((ended[$name] - began[$name])) s"
}

# run NAME COMMAND...: one phase in the foreground.
run() {
  start "$@"
  finish "$1"
}

stop_all() {
  local name
  for name in "${!pid_of[@]}"; do
    [ -n "${ended[$name]:-}" ] && continue
    kill -TERM -- "-${pid_of[$name]}" 2>/dev/null || true
  done
  wait 2>/dev/null || true
}

elapsed() {
  local s=$(($(date +%s) - started_at))
  printf '%d:%02d' $((s / 60)) $((s % 60))
}

summary() {
  local name total=$(($(date +%s) - started_at))
  echo "Phase times (start → end, in seconds from the start of the run; phases overlap):"
  for name in "${order[@]}"; do
    printf '  %-12s %5s → %5s  %5s s  %s\n' "$name" $((began[$name] - started_at)) \
      "$(( ${ended[$name]:-$(date +%s)} - started_at ))" "$(( ${ended[$name]:-$(date +%s)} - began[$name] ))" \
      "$([ "${status_of[$name]:-}" = 0 ] && echo ok || echo "${status_of[$name]:-stopped}")"
  done
  printf '  %-12s %23s s\n' total "$total"
}

background() { nice -n 19 "$@"; }

configure() {
  cmake --preset ci
  cmake --preset asan
  cmake --preset fuzz
}

run deps scripts/install-deps.sh
run configure configure
# moc and uic for every target of the optimised build: all clang-tidy needs besides the database.
run generate cmake --build --preset ci --target autogen --parallel "$jobs"
start tidy background python3 scripts/tidy.py build/ci --jobs "$jobs" --light '^(tests|bench)/'
start build background cmake --build --preset ci --parallel "$jobs"
finish build
start test ctest --preset ci --parallel "$jobs"
start build-asan background cmake --build --preset asan --parallel "$jobs"
start build-fuzz background cmake --build --preset fuzz --parallel "$jobs"
finish test
finish build-fuzz
run fuzz scripts/fuzz.sh 5
finish build-asan
run test-asan ctest --preset asan --parallel "$jobs"
# Windows: the cross build, its installer and the proof under Wine, when the Windows libraries are built.
if bash scripts/win-toolchain.sh prefix >/dev/null 2>&1; then
  run windows scripts/win-test.sh
else
  echo "[$(elapsed)] windows: skipped (the Windows libraries are not built here; build them with: bash scripts/win-toolchain.sh build)"
fi
finish tidy
tail -n 1 "$logs/tidy.log"
tail -n 6 "$logs/fuzz.log"
grep -h -E 'tests passed|Total Test time' "$logs/test.log" "$logs/test-asan.log"
if [ -n "${ended[windows]:-}" ]; then grep -h '^ok: ' "$logs/windows.log" || true; fi
summary
