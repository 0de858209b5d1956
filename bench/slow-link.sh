#!/usr/bin/env bash
# Each stock command through a delay proxy on loopback (the bench's own code): its round trips, and its
# time with no delay and with DELAY ms each way, beside the floor of round trips x 2 x DELAY.
#   bench/slow-link.sh [DELAY_MS_EACH_WAY] [RUNS] [BUILD]   (default 20, 5, build/ci configured by the caller)
# ARDENO_SLOW_LINK_STATEMENTS=1 lists the statements each command sent.
set -euo pipefail
cd "$(dirname "$0")/.."
delay=${1:-20}
runs=${2:-5}
build=${3:-build/ci}
cmake --build "$build" --target bench_slow_link >/dev/null
work=$(mktemp -d)
trap 'scripts/dbserver.sh stop "$work/server" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
ARDENO_DB_BUFFER_POOL=${ARDENO_DB_BUFFER_POOL:-256M} scripts/dbserver.sh start "$work/server" >/dev/null
sock="$work/server/mysqld.sock"
mariadb --no-defaults --socket="$sock" -uroot -e \
  "CREATE DATABASE bench_slow CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"
mariadb --no-defaults --socket="$sock" -uroot bench_slow <schema/store.sql
# The chain's store databases and the cancellation's working database, under the names the program knows.
for db in rivozivevi k4 oticamirte oticatrevano; do
  mariadb --no-defaults --socket="$sock" -uroot -e "CREATE DATABASE $db CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"
  mariadb --no-defaults --socket="$sock" -uroot "$db" <schema/store.sql
done
mariadb --no-defaults --socket="$sock" -uroot -e \
  "CREATE DATABASE oticasestoque CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"
mariadb --no-defaults --socket="$sock" -uroot oticasestoque <schema/cancellation.sql
mariadb --no-defaults --socket="$sock" -uroot -e \
  "CREATE DATABASE bench_slow_mgmt CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"
mariadb --no-defaults --socket="$sock" -uroot bench_slow_mgmt <schema/management.sql
QT_QPA_PLATFORM=offscreen "$build/bench/bench_slow_link" "$work/server/client.ini" bench_slow bench_slow_mgmt "$delay" "$runs"
