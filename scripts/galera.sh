#!/usr/bin/env bash
# Throwaway MariaDB Galera cluster for the tests and the demo: N nodes on loopback ports of their own
# (scripts/ports.py: below the kernel's ephemeral range; a node that finds one of its ports taken when it
# binds it is started again on new ones).
#
#   scripts/galera.sh start DIR [N]     start N nodes (3 by default): bootstrap the first, create the
#                                       program's account, give the others the first one's state and join
#                                       them, and write DIR/client.ini listing every node in SERVIDOR
#   scripts/galera.sh stop DIR          shut every node down by its own pid, the last one first
#   scripts/galera.sh kill DIR I        SIGKILL node I (1-based), as a crash or a power cut would
#   scripts/galera.sh pid DIR I         print node I's process id (empty when it is not running)
#   scripts/galera.sh stopnode DIR I    shut node I down cleanly
#   scripts/galera.sh restart DIR I     start node I again: it finds its own position and rejoins by
#                                       incremental transfer (IST) when the others still hold what it missed
#   scripts/galera.sh status DIR        one line per node: its port and its state
#   scripts/galera.sh sql DIR I SQL     run SQL on node I as root (for tests and set-up)
#
#   scripts/galera.sh demo DIR [--reload]  load the demo databases once (scripts/load-demo.sh, through
#                                       node 1); --reload loads them again over what is there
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

# Loopback ports come from scripts/ports.py: below the kernel's ephemeral range, from which the nodes'
# own outgoing connections take their local ports, and checked free.
ports_py=(python3 "$(cd "$(dirname "$0")" && pwd)/ports.py")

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

# Waits until node I is Synced (60 s at most): 0 once it is, 1 when the node stopped on the way, 2 when the
# time ran out.
synced() {
  local i
  for i in $(seq 1 600); do
    [ "$(state "$1")" = Synced ] && return 0
    running "$1" || return 1
    sleep 0.1
  done
  return 2
}

# seed_from_peer I: node I's data replaced by a prepared backup of a running, synced node, with the
# cluster position the backup holds written as the node's saved state.
seed_from_peer() {
  local i=$1 j donor="" seed data
  for j in $(seq 1 "$(nodes)"); do
    [ "$j" != "$i" ] && running "$j" && [ "$(state "$j")" = Synced ] && { donor=$j; break; }
  done
  [ -n "$donor" ] || return 1
  seed="$(node_dir "$i")/seed"
  data="$(node_dir "$i")/data"
  rm -rf "$seed"
  mariabackup --backup --socket="$(sock "$donor")" --user=root --galera-info --target-dir="$seed" \
    >"$(node_dir "$i")/seed.log" 2>&1 || return 1
  mariabackup --prepare --target-dir="$seed" >>"$(node_dir "$i")/seed.log" 2>&1 || return 1
  local position
  position=$(awk 'NR == 1 { print $1 }' "$seed/xtrabackup_galera_info" 2>/dev/null || true)
  [[ $position == *:* ]] || return 1
  rm -rf "$data"
  mariabackup --move-back --target-dir="$seed" --datadir="$data" >>"$(node_dir "$i")/seed.log" 2>&1 || return 1
  printf '# GALERA saved state\nversion: 2.1\nuuid:    %s\nseqno:   %s\nsafe_to_bootstrap: 0\n' \
    "${position%%:*}" "${position##*:}" >"$data/grastate.dat"
  rm -rf "$seed"
}

# new_ports I FIELD...: new free ports for the given fields of node I (1 client, 2 group, 3 IST, 4 SST),
# none of them a port of the cluster's nodes.
new_ports() {
  local i=$1 picked k=0 f
  shift
  local -a fresh mine
  # shellcheck disable=SC2046 # every port of the file, one argument each
  picked=$("${ports_py[@]}" pick $# $(cut -d' ' -f2- "$dir/ports"))
  read -r -a fresh <<<"$picked"
  read -r -a mine <<<"$(sed -n "s/^$i //p" "$dir/ports")"
  for f in "$@"; do
    mine[f - 1]=${fresh[k]}
    k=$((k + 1))
  done
  sed -i "s/^$i .*/$i ${mine[*]}/" "$dir/ports"
}

# A node that stopped while it joined may leave its state-transfer script behind, waiting on its listener
# for minutes and holding the node's folder (a next start waits for it). It is ended by the pid it wrote
# there, checked to be that node's: its children first (the listener it waits on), then itself.
end_transfer_script() {
  local data pid child
  data="$(node_dir "$1")/data"
  pid=$(cat "$data/wsrep_sst.pid" 2>/dev/null || true)
  if [ -n "$pid" ] && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "--datadir $data/"; then
    for child in $(ps -o pid= --ppid "$pid" 2>/dev/null); do kill "$child" 2>/dev/null || true; done
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -f "$data/wsrep_sst.pid"
}

# After a node stopped while it joined at the cluster's start: once the nodes still running no longer
# count it (a member gone without a word is noticed after the group's time-outs, a few seconds), the first
# of them takes up the primary component again if they lost it with it (two nodes and one gone is no
# majority). Nothing but this script uses the cluster yet.
regroup() {
  local j first="" count=0 status
  for j in $(seq 1 "$(nodes)"); do
    running "$j" || continue
    count=$((count + 1))
    first=${first:-$j}
  done
  [ -n "$first" ] || return 0
  for _ in $(seq 1 300); do
    [ "$(root_sql "$first" -N -e "SHOW STATUS LIKE 'wsrep_cluster_size'" 2>/dev/null | cut -f2)" = "$count" ] && break
    sleep 0.1
  done
  status=$(root_sql "$first" -N -e "SHOW STATUS LIKE 'wsrep_cluster_status'" 2>/dev/null | cut -f2 || true)
  if [ "$status" != Primary ]; then
    echo "galera.sh: the running nodes lost the primary component with it; node $first takes it up again" >&2
    root_sql "$first" -e "SET GLOBAL wsrep_provider_options='pc.bootstrap=YES'"
  fi
  synced "$first" || { echo "node $first did not return to Synced; see $(node_dir "$first")/error.log" >&2; exit 1; }
}

# start_node I RENEW [mariadbd options...]: launches node I and waits until it is Synced. A node that
# stops because one of its ports was taken when it bound it (another process took the port after it was
# picked) is launched again, a few times, on new ports: RENEW=all moves every port of the node (at the
# cluster's start, before any client or node knows them); RENEW=transfer only the IST and SST ports, which
# no other node or client holds (a restart keeps the address clients and nodes know, and tries it again).
start_node() {
  local i=$1 renew=$2 attempt offset log rc
  shift 2
  log="$(node_dir "$i")/error.log"
  local -a fields=(3 4)
  [ "$renew" = all ] && fields=(1 2 3 4)
  # A start that fails forgets the node's saved position (grastate.dat): each try starts from the one the
  # node had, so that it joins without a full state transfer as the first try would have.
  local data saved
  data="$(node_dir "$i")/data"
  saved="$(node_dir "$i")/grastate.before-start"
  rm -f "$saved"
  [ -f "$data/grastate.dat" ] && cp "$data/grastate.dat" "$saved"
  local -a args=("$@")
  for attempt in $(seq 1 5); do
    offset=$(stat -c %s "$log" 2>/dev/null || echo 0)
    launch "$i" "${args[@]}"
    rc=0
    synced "$i" || rc=$?
    if [ "$rc" = 0 ]; then
      rm -f "$saved"
      return 0
    fi
    if [ "$rc" = 1 ] && [ "$attempt" -lt 5 ] && "${ports_py[@]}" bind-failed "$log" "$offset"; then
      stopnode "$i"
      end_transfer_script "$i"
      [ -f "$saved" ] && cp "$saved" "$data/grastate.dat"
      rm -f "$data/gvwstate.dat"
      echo "galera.sh: node $i could not listen on one of its ports ($(sed -n "s/^$i //p" "$dir/ports")); starting it again on new ones" >&2
      new_ports "$i" "${fields[@]}"
      [ "$renew" = all ] && regroup
      continue
    fi
    # A full state transfer fails on some machines (the donor's script gives up waiting for the joiner's):
    # the joiner stops. It is then given the state here, by a backup of a running node taken with
    # mariabackup, and started again: it asks the others only for what followed the backup.
    if [ "$rc" = 1 ] && [ "$attempt" -lt 5 ] &&
      tail -c +"$((offset + 1))" "$log" | grep -qE 'State transfer to .* failed|Will never receive state'; then
      stopnode "$i"
      end_transfer_script "$i"
      echo "galera.sh: node $i: its state transfer failed; giving it a running node's backup" >&2
      if seed_from_peer "$i"; then
        # The backup's position is the node's own now: a position recovered before would be wrong.
        local -a kept=()
        local a
        for a in "${args[@]}"; do [[ $a == --wsrep-start-position=* ]] || kept+=("$a"); done
        args=("${kept[@]}")
      elif [ -f "$saved" ]; then
        cp "$saved" "$data/grastate.dat"
      fi
      continue
    fi
    if [ "$rc" = 1 ]; then
      echo "node $i stopped; see $log" >&2
    else
      echo "node $i did not reach Synced in 60 s; see $log" >&2
    fi
    tail -30 "$log" >&2
    exit 1
  done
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
  # A pid file left by a killed run would stand for the new process until it writes its own: the node
  # would look stopped and be left running, unknown to the script.
  rm -f "$(pidfile "$i")"
  # How soon the others give up on a node that went silent (a crash, a power cut): while they wait, no
  # write of the cluster commits. Nodes on one network (here: one machine) hear each other every 0.3 s,
  # so a node silent for 1 s is taken for dead; see docs/admin/cluster.md.
  local evs="evs.keepalive_period=PT0.3S;evs.inactive_check_period=PT0.3S;evs.suspect_timeout=PT1S"
  evs+=";evs.inactive_timeout=PT3S;evs.install_timeout=PT3S;evs.join_retrans_period=PT0.3S"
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
    --wsrep-provider-options="gmcast.listen_addr=tcp://127.0.0.1:$(port_of "$i" 2);ist.recv_addr=127.0.0.1:$(port_of "$i" 3);gcache.size=128M;$evs" \
    --wsrep-sst-method=mariabackup --wsrep-sst-receive-address="127.0.0.1:$(port_of "$i" 4)" \
    --wsrep-slave-threads=2 --ssl-cert="$dir/tls/server-cert.pem" --ssl-key="$dir/tls/server-key.pem" \
    --ssl-ca="$dir/tls/ca.pem" "$@" </dev/null >/dev/null 2>&1 &
  echo $! >"$d/launch.pid"
  # Out of the shell's job table: a node that dies (a taken port aborts it) is not reported by the shell,
  # and the script sees it gone (running) and says why itself.
  disown $!
}

start() {
  local n=${1:-3} i
  if [ "$(nodes)" != 0 ] && running 1; then return 0; fi
  rm -rf "$dir"/node* "$dir/ports" "$dir/nodes"
  make_certificates
  echo "$n" >"$dir/nodes"
  local picked
  local -a ports
  picked=$("${ports_py[@]}" pick $((4 * n)))
  read -r -a ports <<<"$picked"
  # The forced ports of a retry's proof are for the first pick only.
  unset ARDENO_PORTS_FORCED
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
  start_node 1 all --wsrep-new-cluster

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
  start_node 1 all --wsrep-new-cluster
  for i in $(seq 2 "$n"); do
    start_node "$i" all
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
  "$(dirname "$0")/load-demo.sh" "$dir" "${1:-}"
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
  # A node killed while it joined may leave its state-transfer script listening on its port.
  end_transfer_script "$i"
  d=$(node_dir "$i")
  # After a crash the node's position is found from its own InnoDB log, so that it asks the others for
  # the writes it missed only (IST) instead of the whole state. Only this run's answer counts.
  : >"$d/recover.log"
  "$mariadbd" --no-defaults "${user_opt[@]}" --datadir="$d/data" --socket="$d/recover.sock" \
    --log-error="$d/recover.log" --lower-case-table-names=1 --innodb-buffer-pool-size=64M \
    --binlog-format=ROW --wsrep-on=ON --wsrep-provider="$provider" --wsrep-cluster-address="$(cluster_address)" \
    --wsrep-sst-method=mariabackup --wsrep-recover --skip-networking </dev/null >/dev/null 2>&1 || true
  position=$(sed -n 's/.*WSREP: Recovered position: *//p' "$d/recover.log" 2>/dev/null | tail -1 || true)
  if [ -n "$position" ]; then
    # A node killed in the middle of a commit may hold in its write-set cache a write that its InnoDB
    # never committed; Galera then takes the cache for a history of its own and asks for the whole state.
    # The cache only serves other nodes' transfers: without it the node asks for what follows its
    # position, that write included.
    rm -f "$d/data/galera.cache"
    start_node "$i" transfer --wsrep-start-position="$position"
  else
    start_node "$i" transfer
  fi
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
  pid) running "${3:?node}" && pid_of "$3" ;;
  stopnode) stopnode "${3:?node}" ;;
  restart) restart "${3:?node}" ;;
  status) status ;;
  sql) root_sql "${3:?node}" -e "${4:?SQL}" ;;
  demo) demo "${3:-}" ;;
  *) echo "unknown command $cmd" >&2; exit 2 ;;
esac
