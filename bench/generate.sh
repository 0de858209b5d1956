#!/usr/bin/env bash
# Fill a store database with benchmark data.
#
#   bench/generate.sh SOCKET DATABASE PRODUCTS MOVEMENTS
#
# SOCKET    the MariaDB server's Unix socket (connects as root)
# DATABASE  a database that already holds schema/store.sql
# PRODUCTS  number of products to create
# MOVEMENTS number of movement lines (half note items, half sale items)
#
# Replaces the {PRODUCTS} and {MOVEMENTS} placeholders of generate.sql and
# pipes the result into the mariadb client.
set -euo pipefail

usage() {
    echo "usage: $0 SOCKET DATABASE PRODUCTS MOVEMENTS" >&2
    exit 2
}

[ "$#" -eq 4 ] || usage
socket=$1
database=$2
products=$3
movements=$4

[[ $products =~ ^[0-9]+$ ]] || { echo "$0: PRODUCTS must be a whole number" >&2; usage; }
[[ $movements =~ ^[0-9]+$ ]] || { echo "$0: MOVEMENTS must be a whole number" >&2; usage; }
[[ $database =~ ^[A-Za-z0-9_$]+$ ]] || { echo "$0: unexpected database name: $database" >&2; usage; }
# Drop leading zeros (they would change the sequence table names).
products=$((10#$products))
movements=$((10#$movements))

here=$(cd "$(dirname "$0")" && pwd)
sed -e "s/{PRODUCTS}/$products/g" -e "s/{MOVEMENTS}/$movements/g" "$here/generate.sql" \
    | mariadb --no-defaults --socket="$socket" -uroot "$database"
