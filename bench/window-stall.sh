#!/usr/bin/env bash
# The longest time the window's event loop stands still during each stock command, alone and as one of
# sixteen workstations, beside the command's own time and beside the floor (the same command with its
# waits not served, as the window did before); then the quick entry's e-mail to a relay that never answers.
#   bench/window-stall.sh [SECONDS_PER_ROW] [BUILD]   (default 5, build/ci configured and built by the caller)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-5}
build=${2:-build/ci}
cmake --build "$build" --target bench_window_stall >/dev/null
work=$(mktemp -d)
trap 'scripts/dbserver.sh stop "$work/server" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
ARDENO_DB_BUFFER_POOL=${ARDENO_DB_BUFFER_POOL:-256M} scripts/dbserver.sh start "$work/server" >/dev/null
sock="$work/server/mysqld.sock"
mariadb --no-defaults --socket="$sock" -uroot -e \
  "CREATE DATABASE bench_stall CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"
mariadb --no-defaults --socket="$sock" -uroot bench_stall <schema/store.sql
QT_QPA_PLATFORM=offscreen "$build/bench/bench_window_stall" "$work/server/client.ini" bench_stall "$seconds"
