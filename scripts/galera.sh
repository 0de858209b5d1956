#!/usr/bin/env bash
# Throwaway MariaDB Galera cluster for the tests and the demo: N nodes on loopback ports of their own.
#
#   scripts/galera.sh start DIR [N]     start N nodes (3 by default): bootstrap the first, create the
#                                       program's account, give the others the first one's state and join
#                                       them, and write DIR/client.ini listing every node in SERVIDOR
#   scripts/galera.sh stop DIR          shut every node down by its own pid, the last one first
#   scripts/galera.sh kill DIR I        SIGKILL node I (1-based), as a crash or a power cut would
#   scripts/galera.sh stopnode DIR I    shut node I down cleanly
#   scripts/galera.sh restart DIR I     start node I again: it finds its own position and rejoins by
#                                       incremental transfer (IST) when the others still hold what it missed
#   scripts/galera.sh status DIR        one line per node: its port and its state
#   scripts/galera.sh sql DIR I SQL     run SQL on node I as root (for tests and set-up)
#
#   scripts/galera.sh demo DIR          load the demo databases once (scripts/load-demo.sh, through node 1)
#
# DIR/client.ini has the connection data ([SERVER] SERVIDOR=127.0.0.1:p1,127.0.0.1:p2,..., PORTA, USUARIO,
# SENHA, TLS, TLSCA), readable by the owner only; the account's password is random. The nodes offer TLS
# with a certificate for 127.0.0.1 and localhost signed by an authority made at start (DIR/tls/ca.pem):
# the program's sessions to them are encrypted and verified (TLS=S, TLSCA in client.ini). Each node's files are under
# DIR/nodeI; only loopback addresses are used. Every table the program writes must be InnoDB with a
# primary key on a cluster: the deleted-products table, which the program creates as MyISAM when it is
# missing, is created here first, as InnoDB, in every demo store database.
set -euo pipefail

cmd=${1:-}
dir=${2:-}
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop|kill|stopnode|restart|status|sql|demo DIR [N|I] [SQL]" >&2
  exit 2
fi
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
user_opt=()
[ "$(id -u)" = 0 ] && user_opt=(--user=root)
provider=/usr/lib/galera/libgalera_smm.so
[ -f "$provider" ] || { echo "Galera provider not found ($provider): install galera-4" >&2; exit 1; }
mariadbd=$(command -v mariadbd || echo /usr/sbin/mariadbd)

# free_ports N: N free loopback ports, all different (every socket is held until all are chosen: ports
# picked one at a time can repeat, and two nodes then fight over one).
free_ports() {
  python3 - "$1" <<'PY'
import socket, sys
held = []
for _ in range(int(sys.argv[1])):
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    held.append(s)
print(" ".join(str(s.getsockname()[1]) for s in held))
for s in held:
    s.close()
PY
}

node_dir() { echo "$dir/node$1"; }
sock() { echo "$(node_dir "$1")/mysqld.sock"; }
pidfile() { echo "$(node_dir "$1")/mysqld.pid"; }
nodes() { cat "$dir/nodes" 2>/dev/null || echo 0; }
port_of() { sed -n "s/^$1 //p" "$dir/ports" | cut -d' ' -f"$2"; } # field 1 client, 2 group, 3 IST, 4 SST

root_sql() { mariadb --no-defaults --socket="$(sock "$1")" -uroot "${@:2}"; }

# The node's own pid file once it wrote it, else the pid it was launched with.
pid_of() { cat "$(pidfile "$1")" 2>/dev/null || cat "$(node_dir "$1")/launch.pid" 2>/dev/null || true; }
running() {
  local pid
  pid=$(pid_of "$1")
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null
}

state() {
  root_sql "$1" -N -e "SHOW STATUS LIKE 'wsrep_local_state_comment'" 2>/dev/null | cut -f2
}

# Waits until node I is Synced (60 s at most).
wait_synced() {
  local i
  for i in $(seq 1 600); do
    [ "$(state "$1")" = Synced ] && return 0
    running "$1" || { echo "node $1 stopped; see $(node_dir "$1")/error.log" >&2; tail -30 "$(node_dir "$1")/error.log" >&2; exit 1; }
    sleep 0.1
  done
  echo "node $1 did not reach Synced in 60 s; see $(node_dir "$1")/error.log" >&2
  tail -30 "$(node_dir "$1")/error.log" >&2
  exit 1
}

cluster_address() {
  local n i list=""
  n=$(nodes)
  for i in $(seq 1 "$n"); do list="$list${list:+,}127.0.0.1:$(port_of "$i" 2)"; done
  echo "gcomm://$list"
}

# The cluster's authority and the nodes' certificate (all nodes answer on 127.0.0.1), made once per start.
make_certificates() {
  local t="$dir/tls"
  rm -rf "$t"
  mkdir -p "$t"
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$t/ca-key.pem" -out "$t/ca.pem" -days 30 \
    -subj "/O=Ardeno cluster/CN=ardeno-cluster-ca" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" >/dev/null 2>&1
  openssl req -newkey rsa:2048 -nodes -keyout "$t/server-key.pem" -out "$t/server.csr" \
    -subj "/O=Ardeno cluster/CN=127.0.0.1" >/dev/null 2>&1
  printf 'basicConstraints=CA:FALSE\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n' >"$t/server.ext"
  openssl x509 -req -in "$t/server.csr" -CA "$t/ca.pem" -CAkey "$t/ca-key.pem" -set_serial 1 \
    -out "$t/server-cert.pem" -days 30 -extfile "$t/server.ext" >/dev/null 2>&1
}

# launch I [extra mariadbd options...]
launch() {
  local i=$1 d
  shift
  d=$(node_dir "$i")
  mkdir -p "$d/tmp"
  "$mariadbd" --no-defaults "${user_opt[@]}" --datadir="$d/data" --tmpdir="$d/tmp" --socket="$(sock "$i")" \
    --pid-file="$(pidfile "$i")" --log-error="$d/error.log" --port="$(port_of "$i" 1)" \
    --bind-address=127.0.0.1 --skip-name-resolve --character-set-server=utf8mb4 \
    --collation-server=utf8mb4_unicode_ci --lower-case-table-names=1 --innodb-buffer-pool-size=64M \
    --innodb-flush-log-at-trx-commit=2 --innodb-lock-wait-timeout=10 --max-connections=200 \
    --max-allowed-packet=64M \
    --binlog-format=ROW --default-storage-engine=InnoDB --innodb-autoinc-lock-mode=2 \
    --wsrep-on=ON --wsrep-provider="$provider" --wsrep-cluster-name=ardeno \
    --wsrep-cluster-address="$(cluster_address)" --wsrep-node-name="node$i" \
    --wsrep-node-address="127.0.0.1:$(port_of "$i" 2)" \
    --wsrep-provider-options="gmcast.listen_addr=tcp://127.0.0.1:$(port_of "$i" 2);ist.recv_addr=127.0.0.1:$(port_of "$i" 3);gcache.size=128M;evs.suspect_timeout=PT3S;evs.inactive_timeout=PT6S;evs.install_timeout=PT6S" \
    --wsrep-sst-method=mariabackup --wsrep-sst-receive-address="127.0.0.1:$(port_of "$i" 4)" \
    --wsrep-slave-threads=2 --ssl-cert="$dir/tls/server-cert.pem" --ssl-key="$dir/tls/server-key.pem" \
    --ssl-ca="$dir/tls/ca.pem" "$@" </dev/null >/dev/null 2>&1 &
  echo $! >"$d/launch.pid"
}

start() {
  local n=${1:-3} i
  if [ "$(nodes)" != 0 ] && running 1; then return 0; fi
  rm -rf "$dir"/node* "$dir/ports" "$dir/nodes"
  make_certificates
  echo "$n" >"$dir/nodes"
  local -a ports
  read -r -a ports <<<"$(free_ports $((4 * n)))"
  for i in $(seq 1 "$n"); do
    echo "$i ${ports[*]:$((4 * (i - 1))):4}" >>"$dir/ports"
    mkdir -p "$(node_dir "$i")/data" "$(node_dir "$i")/tmp"
  done
  # Each server's temporary files stay in its own folder: two bootstraps sharing /tmp remove each
  # other's work tables.
  mariadb-install-db --no-defaults "${user_opt[@]}" --datadir="$(node_dir 1)/data" --tmpdir="$(node_dir 1)/tmp" \
    --auth-root-authentication-method=socket --skip-test-db --skip-name-resolve \
    --lower-case-table-names=1 >"$(node_dir 1)/install.log" 2>&1 ||
    { cat "$(node_dir 1)/install.log" >&2; exit 1; }
  launch 1 --wsrep-new-cluster
  wait_synced 1

  local pass
  pass=$(head -c 18 /dev/urandom | base64 | tr -d '/+=' | head -c 20)
  root_sql 1 <<SQL
CREATE USER IF NOT EXISTS 'ardeno'@'localhost' IDENTIFIED BY '$pass';
CREATE USER IF NOT EXISTS 'ardeno'@'127.0.0.1' IDENTIFIED BY '$pass';
GRANT ALL PRIVILEGES ON *.* TO 'ardeno'@'localhost' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO 'ardeno'@'127.0.0.1' WITH GRANT OPTION;
SQL
  # Every node starts from this same state: the first one, stopped cleanly, is copied to the others, so
  # that they join without a full state transfer (none is needed: they hold the cluster's state already).
  stopnode 1
  for i in $(seq 2 "$n"); do
    cp -a "$(node_dir 1)/data/." "$(node_dir "$i")/data/"
    rm -f "$(node_dir "$i")/data/gvwstate.dat"
  done
  launch 1 --wsrep-new-cluster
  wait_synced 1
  for i in $(seq 2 "$n"); do
    launch "$i"
    wait_synced "$i"
  done

  local servers=""
  for i in $(seq 1 "$n"); do servers="$servers${servers:+,}127.0.0.1:$(port_of "$i" 1)"; done
  umask 077
  cat >"$dir/client.ini" <<INI
[SERVER]
SERVIDOR=$servers
PORTA=$(port_of 1 1)
USUARIO=ardeno
SENHA=$pass
TLS=S
TLSCA=$dir/tls/ca.pem
INI
}

# The deleted-products table as the program's own statement makes it, but InnoDB: MyISAM tables are not
# replicated by the cluster.
deleted_products_table() {
  root_sql 1 <<SQL
CREATE TABLE IF NOT EXISTS \`$1\`.\`produtosexcluidos\` ( \`id\` int(11) NOT NULL AUTO_INCREMENT, \`codigoproduto\` float DEFAULT NULL, \`produto\` varchar(100) DEFAULT NULL, \`precovenda\` decimal(10,2) DEFAULT NULL, \`precocusto\` decimal(10,2) DEFAULT NULL, \`quantidade\` decimal(10,2) DEFAULT NULL, \`computador\` varchar(100) DEFAULT NULL, \`funcionario\` varchar(100) DEFAULT NULL, \`data\` date DEFAULT NULL, \`hora\` time DEFAULT NULL, PRIMARY KEY (\`id\`) ) ENGINE=InnoDB;
SQL
}

demo() {
  "$(dirname "$0")/load-demo.sh" "$dir"
  local db
  for db in rivozivevi k4 oticamirte oticatrevano; do deleted_products_table "$db"; done
}

stopnode() {
  local i=$1 pid
  pid=$(pid_of "$i")
  [ -n "$pid" ] || return 0
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 300); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$(pidfile "$i")" "$(node_dir "$i")/launch.pid"
}

killnode() {
  local i=$1 pid
  pid=$(pid_of "$i")
  [ -n "$pid" ] || return 0
  kill -9 "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$(pidfile "$i")" "$(node_dir "$i")/launch.pid"
}

restart() {
  local i=$1 d position
  running "$i" && return 0
  d=$(node_dir "$i")
  # After a crash the node's position is found from its own InnoDB log, so that it asks the others for
  # the writes it missed only (IST) instead of the whole state.
  "$mariadbd" --no-defaults "${user_opt[@]}" --datadir="$d/data" --socket="$d/recover.sock" \
    --log-error="$d/recover.log" --lower-case-table-names=1 --innodb-buffer-pool-size=64M \
    --binlog-format=ROW --wsrep-on=ON --wsrep-provider="$provider" --wsrep-cluster-address="$(cluster_address)" \
    --wsrep-sst-method=mariabackup --wsrep-recover --skip-networking </dev/null >/dev/null 2>&1 || true
  position=$(sed -n 's/.*WSREP: Recovered position: *//p' "$d/recover.log" 2>/dev/null | tail -1 || true)
  if [ -n "$position" ]; then
    launch "$i" --wsrep-start-position="$position"
  else
    launch "$i"
  fi
  wait_synced "$i"
}

stop() {
  local n i
  n=$(nodes)
  for i in $(seq "$n" -1 1); do stopnode "$i"; done
}

status() {
  local n i
  n=$(nodes)
  for i in $(seq 1 "$n"); do
    if running "$i"; then
      echo "node$i 127.0.0.1:$(port_of "$i" 1) $(state "$i")"
    else
      echo "node$i 127.0.0.1:$(port_of "$i" 1) stopped"
    fi
  done
}

case "$cmd" in
  start) start "${3:-3}" ;;
  stop) stop ;;
  kill) killnode "${3:?node}" ;;
  stopnode) stopnode "${3:?node}" ;;
  restart) restart "${3:?node}" ;;
  status) status ;;
  sql) root_sql "${3:?node}" -e "${4:?SQL}" ;;
  demo) demo ;;
  *) echo "unknown command $cmd" >&2; exit 2 ;;
esac
