#!/usr/bin/env bash
# The program started offscreen with SERVIDOR listing the cluster's three nodes while the first one is
# stopped: the main window opens on the second (ARDENO_VERIFICAR_INICIO prints its caption and ends the
# program). The demo databases are loaded on the cluster first; node 1 is started again at the end.
#   tests/cluster/cluster_startup_test.sh BUILD_DIR CLUSTER_DIR
set -euo pipefail
build=$1
cluster=$2
scripts="$(cd "$(dirname "$0")/../.." && pwd)/scripts"
work=$(mktemp -d)
# shellcheck source=../support/own-instance-folder.sh
. "$(dirname "$0")/../support/own-instance-folder.sh"
trap 'release_instance_folder; bash "$scripts/galera.sh" restart "$cluster" 1 >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
own_instance_folder "$work" "$build"

# Every node up first, whatever a test before left stopped.
for node in 1 2 3; do bash "$scripts/galera.sh" restart "$cluster" "$node"; done
# Loaded again: the fault tests make tables of their own under the chain's store names.
bash "$scripts/galera.sh" demo "$cluster" --reload
cp "$build/src/Ardeno" "$work/"
bash "$scripts/write-admin-ini.sh" "$cluster/client.ini" "$work/Admin.ini"
grep -q '^SERVIDOR=127.0.0.1:[0-9]*,127.0.0.1:[0-9]*,127.0.0.1:[0-9]*$' "$work/Admin.ini" ||
  { echo "FAIL: Admin.ini does not list the three nodes" >&2; exit 1; }
[ "$(grep -c '^TLS=S$' "$work/Admin.ini")" = 4 ] || { echo "FAIL: Admin.ini does not ask for TLS" >&2; exit 1; }

bash "$scripts/galera.sh" stopnode "$cluster" 1
bash "$scripts/galera.sh" status "$cluster"
export QT_QPA_PLATFORM=offscreen LANG=pt_BR.UTF-8 ARDENO_VERIFICAR_INICIO=1
out=$(timeout 120 "$work/Ardeno" ARDENO GERENTE 2>"$work/stderr") || {
  cat "$work/stderr" >&2
  echo "FAIL: the program did not start with the first node stopped" >&2
  exit 1
}
echo "Main window: $out"
[[ $out == *GERENTE* && $out == *rivozivevi* ]] || { echo "FAIL: caption $out" >&2; exit 1; }
echo PASS
