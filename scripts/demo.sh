#!/usr/bin/env bash
# Builds everything, starts a local demo MariaDB server with demo data and opens the program with the
# demo manager's login. The server keeps running in .demo/server; "scripts/demo.sh stop" stops it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
server="$root/.demo/server"
if [ "${1:-}" = stop ]; then
  scripts/dbserver.sh stop "$server"
  exit 0
fi
login=${1:-GERENTE}

scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev --parallel "$(nproc)"
scripts/dbserver.sh start "$server"
scripts/load-demo.sh "$server"

exe_dir="$root/build/dev/src"
scripts/write-admin-ini.sh "$server/client.ini" "$exe_dir/Admin.ini"

echo "Ardeno: demo server on $(sed -n 's/^PORTA=//p' "$server/client.ini"), login $login"
# The launcher of the suite passes its own first argument and the login name second.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting under xvfb-run (nothing will be visible)." >&2
  LANG=${LANG:-pt_BR.UTF-8} exec xvfb-run -a "$exe_dir/Ardeno" ARDENO "$login"
fi
LANG=${LANG:-pt_BR.UTF-8} exec "$exe_dir/Ardeno" ARDENO "$login"
