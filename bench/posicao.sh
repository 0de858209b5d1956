#!/usr/bin/env bash
# The stock position at a date over a generated catalogue, beside its floor and the old row-by-row way:
#   bench/posicao.sh [PRODUCTS] [MOVEMENTS] [ROW_BY_ROW_PRODUCTS]   (default 1000000 10000000 20000)
# The cut-off day is the middle of the movement dates, so about half the movements are backed out.
set -euo pipefail
cd "$(dirname "$0")/.."
products=${1:-1000000}
movements=${2:-10000000}
slow=${3:-20000}
build=build/dev
cmake --preset dev >/dev/null
cmake --build --preset dev --target bench_posicao_estoque >/dev/null
server="$PWD/$build/bench-server"
scripts/dbserver.sh start "$server"
trap 'scripts/dbserver.sh stop "$server"' EXIT
sock="$server/mysqld.sock"
db=bench_pos_${products}_${movements}
loja=${db}_loja
sql() { mariadb --no-defaults --socket="$sock" -uroot -N "$@"; }
if [ "$(sql -e "SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME='$db'")" = 0 ]; then
  echo "Generating $products products and $movements movement lines..."
  sql -e "CREATE DATABASE $db CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"
  sql "$db" <schema/store.sql
  bench/generate.sh "$sock" "$db" "$products" "$movements"
fi
sql -e "CREATE DATABASE IF NOT EXISTS $loja CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"
sql "$loja" <schema/closings.sql
cut=$(sql "$db" -e "SELECT MIN(Data) + INTERVAL DATEDIFF(MAX(Data), MIN(Data)) DIV 2 DAY FROM itensnota")
ini="$server/client.ini"
echo "cut-off day $cut"
floor=$("$build/bench/bench_posicao_estoque" "$ini" "$db" "$loja" "$cut" floor)
layer=$("$build/bench/bench_posicao_estoque" "$ini" "$db" "$loja" "$cut" layer)
slowrun=$("$build/bench/bench_posicao_estoque" "$ini" "$db" "$loja" "$cut" rowbyrow "$slow")
echo "$floor"
echo "$layer"
echo "$slowrun"
field() { sed -n "s/.*$1=\([0-9]*\).*/\1/p" <<<"$2"; }
awk -v l="$(field total_ms "$layer")" -v f="$(field total_ms "$floor")" -v s="$(field total_ms "$slowrun")" \
  -v n="$products" -v m="$slow" -v lk="$(field peak_kib "$layer")" -v fk="$(field peak_kib "$floor")" \
  'BEGIN { printf "stock position: %d ms vs floor %d ms = %.2fx (target <= 1.3x); row by row on %d products %d ms (%.0f ms per 1,000 products vs %.1f); peak memory %d KiB vs floor %d KiB\n", l, f, l/f, m, s, s*1000/m, l*1000/n, lk, fk }'
