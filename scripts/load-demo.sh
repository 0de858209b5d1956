#!/usr/bin/env bash
# Creates the demo databases on a server started by dbserver.sh (or a cluster by galera.sh) and loads the schema and demo data:
#   store databases rivozivevi (the demo store), k4, oticamirte, oticatrevano; stock closings lojaestoque;
#   management gerenciamento; sibling product's stock tarsioestoque; transfer cancellation oticasestoque.
# Existing demo databases are kept unless --reload is given.
set -euo pipefail
cd "$(dirname "$0")/.."
server=$1
reload=${2:-}
sock="$server/mysqld.sock"
# A cluster started by galera.sh: through its first node (the others receive everything from it).
[ -S "$sock" ] || sock="$server/node1/mysqld.sock"
sql() { mariadb --no-defaults --socket="$sock" -uroot "$@"; }

exists=$(sql -N -e "SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = 'rivozivevi'")
if [ "$exists" = 1 ] && [ "$reload" != --reload ]; then
  exit 0
fi
load() { # database files...
  local db=$1
  shift
  sql -e "DROP DATABASE IF EXISTS \`$db\`; CREATE DATABASE \`$db\` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"
  for f in "$@"; do sql "$db" <"$f"; done
}
with_products() { # database file: the file after the demo product list, in one session
  cat schema/demo_products.sql "$2" | sql "$1"
}
load rivozivevi schema/store.sql schema/fiscal_codes.sql
with_products rivozivevi schema/demo.sql
for db in k4 oticamirte oticatrevano; do load "$db" schema/store.sql schema/fiscal_codes.sql; done
load lojaestoque schema/closings.sql
with_products lojaestoque schema/demo_closings.sql
load gerenciamento schema/management.sql
load tarsioestoque schema/sibling_stock.sql
load oticasestoque schema/cancellation.sql
echo "Demo databases loaded."
