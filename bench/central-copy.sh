#!/usr/bin/env bash
# A product's save with its copy request for the management database while that server is away (stopped,
# and silent), beside the same save without the copy request:
#   bench/central-copy.sh [SAVES] [BUILD]   (default 200, build/ci configured and built by the caller)
set -euo pipefail
cd "$(dirname "$0")/.."
saves=${1:-200}
build=${2:-build/ci}
cmake --build "$build" --target bench_central_copy >/dev/null
work=$(mktemp -d)
trap 'scripts/dbserver.sh stop "$work/server" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
ARDENO_DB_BUFFER_POOL=${ARDENO_DB_BUFFER_POOL:-256M} scripts/dbserver.sh start "$work/server" >/dev/null
sock="$work/server/mysqld.sock"
mariadb --no-defaults --socket="$sock" -uroot -e \
  "CREATE DATABASE bench_copy CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"
mariadb --no-defaults --socket="$sock" -uroot bench_copy <schema/store.sql
"$build/bench/bench_central_copy" "$work/server/client.ini" bench_copy "$saves"
