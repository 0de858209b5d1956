#!/usr/bin/env bash
# Runs the benchmarks against a throwaway server with generated data:
#   bench/run.sh [PRODUCTS]   (default 200000)
# Prints each figure beside its floor and the ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
products=${1:-200000}
build=build/dev
cmake --preset dev >/dev/null
cmake --build --preset dev --target bench_product_list bench_product_list_floor bench_product_search bench_fiscal_refresh \
  bench_stock_report bench_profitability bench_product_append >/dev/null
server="$PWD/$build/bench-server"
# The server keeps the catalogue in its buffer pool, as a store's server for a catalogue this size would
# be set up: with the throwaway server's usual 512 MB, a million products are read back from disk by
# every sort, and the disk's spread from run to run (about 10 %) hides the client's share that these
# figures are here to measure.
export ARDENO_DB_BUFFER_POOL=${ARDENO_DB_BUFFER_POOL:-2G}
scripts/dbserver.sh start "$server"
trap 'scripts/dbserver.sh stop "$server"' EXIT
sock="$server/mysqld.sock"
db=bench_$products
if [ "$(mariadb --no-defaults --socket="$sock" -uroot -N -e "SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME='$db'")" = 0 ]; then
  echo "Generating $products products..."
  mariadb --no-defaults --socket="$sock" -uroot -e "CREATE DATABASE $db CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"
  mariadb --no-defaults --socket="$sock" -uroot "$db" <schema/store.sql
  bench/generate.sh "$sock" "$db" "$products" "$((products * 2))"
fi
ini="$server/client.ini"
# The list: BENCH_ROUNDS rounds (3 unless set), the floor and the layer in turn, the best run of each
# (by total time).
floor="" layer="" f_best=999999999 l_best=999999999
for round in $(seq "${BENCH_ROUNDS:-3}"); do
  for side in floor layer; do
    if [ "$side" = floor ]; then program=bench_product_list_floor; else program=bench_product_list; fi
    out=$("$build/bench/$program" "$ini" "$db")
    echo "round $round: $out"
    ms=$(sed -n 's/.*total_ms=\([0-9]*\).*/\1/p' <<<"$out")
    if [ "$side" = floor ] && [ "$ms" -lt "$f_best" ]; then f_best=$ms; floor=$out; fi
    if [ "$side" = layer ] && [ "$ms" -lt "$l_best" ]; then l_best=$ms; layer=$out; fi
  done
done
echo "best: $floor"
echo "best: $layer"
f_ms=$(sed -n 's/.*total_ms=\([0-9]*\).*/\1/p' <<<"$floor"); l_ms=$(sed -n 's/.*total_ms=\([0-9]*\).*/\1/p' <<<"$layer")
f_kb=$(sed -n 's/.*peak_kib=\([0-9]*\).*/\1/p' <<<"$floor"); l_kb=$(sed -n 's/.*peak_kib=\([0-9]*\).*/\1/p' <<<"$layer")
awk -v a="$l_ms" -v b="$f_ms" -v c="$l_kb" -v d="$f_kb" \
  'BEGIN { printf "product list (select * order by descricao): time %.2fx of the floor (target <= 1.0x), peak memory %.2fx of the floor (target <= 0.5x)\n", a/b, c/d }'

# The main window's list commands (description search, full listing), each beside its floor.
search_text=$(mariadb --no-defaults --socket="$sock" -uroot -N "$db" -e \
  "SELECT SUBSTRING_INDEX(Descricao, ' ', 1) FROM produto WHERE Descricao <> '' LIMIT 1")
"$build/bench/bench_product_search" "$ini" "$db" "$search_text"

# Datasets opened only to append: duplicating a product and "&Incluir" on a closed list.
"$build/bench/bench_product_append" "$ini" "$db"

# The fiscal data window's automatic re-read: one tick beside re-reading the whole result.
"$build/bench/bench_fiscal_refresh" "$ini" "$db"

# The current-stock report "Geral os Produtos": first page in the preview and the whole PDF, beside a
# bare QPainter loop writing the same lines (one process each, so each peak memory is its own).
report=$("$build/bench/bench_stock_report" "$ini" "$db" report)
floor=$("$build/bench/bench_stock_report" "$ini" "$db" floor)
echo "$report"
echo "$floor"
field() { sed -n "s/.*$1=\([0-9]*\).*/\1/p" <<<"$2"; }
# The report's rows keep arriving while its first page is shown, so its PDF time holds part of the read:
# the whole report is compared from the command to the saved file (read included) on both sides.
awk -v fp="$(field open_plus_first_page_ms "$report")" -v op="$(field open_ms "$report")" \
  -v rt="$(field total_ms "$report")" -v ft="$(field total_ms "$floor")" \
  -v rk="$(field peak_kib "$report")" -v fk="$(field peak_kib "$floor")" \
  'BEGIN { printf "stock report: first page in the preview %d ms (dataset open %d ms of it; target < 1000 ms); whole PDF, read included, %d ms vs floor %d ms = %.2fx (target <= 1.5x); peak memory %d KiB vs floor %d KiB = %.2fx\n", fp, op, rt, ft, rt/ft, rk, fk, rk/fk }'

# The costed stock report's work table filled for every group: the window's way (this workstation's
# own produtotemp, one INSERT ... SELECT) beside the same statements sent with the client library alone.
window=$("$build/bench/bench_profitability" "$ini" "$db" window)
floor=$("$build/bench/bench_profitability" "$ini" "$db" floor)
echo "$window"
echo "$floor"
awk -v w="$(field total_ms "$window")" -v f="$(field total_ms "$floor")" \
  'BEGIN { printf "costed stock work table: %d ms vs floor %d ms = %.2fx (target <= 1.3x)\n", w, f, w/f }'
