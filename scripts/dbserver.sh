#!/usr/bin/env bash
# Throwaway MariaDB server for the demo and the tests.
#
#   scripts/dbserver.sh start DIR   initialise DIR (first time), start mariadbd on a unix socket and a
#                                   free loopback port (scripts/ports.py: below the kernel's ephemeral
#                                   range; another one when it is taken by the time the server binds it),
#                                   create the program's account, write DIR/client.ini
#   scripts/dbserver.sh stop DIR    shut the server down by its own pid
#   scripts/dbserver.sh status DIR  exit 0 when it answers
#
# A DIR holding tls/server-cert.pem and tls/server-key.pem (and tls/ca.pem, the authority of clients'
# certificates) gets a server that offers TLS with them; FLUSH SSL reads them again after a change.
#
# DIR/client.ini holds the connection data ([SERVER] SOCKET, PORT, USUARIO, SENHA); it is readable by
# the owner only. The account's password is random and made on first start. Nothing here touches the
# system's MariaDB service or its data directory.
set -euo pipefail

cmd=${1:-}
dir=${2:-}
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop|status DIR" >&2
  exit 2
fi
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
sock="$dir/mysqld.sock"
pidf="$dir/mysqld.pid"
user_opt=()
[ "$(id -u)" = 0 ] && user_opt=(--user=root)

find_bin() {
  for b in "$@"; do
    if command -v "$b" >/dev/null 2>&1; then command -v "$b"; return; fi
    for p in /usr/sbin /usr/bin /usr/local/sbin; do
      if [ -x "$p/$b" ]; then echo "$p/$b"; return; fi
    done
  done
  echo "MariaDB server not found ($*): install mariadb-server" >&2
  exit 1
}

alive() {
  [ -f "$pidf" ] && kill -0 "$(cat "$pidf")" 2>/dev/null &&
    mariadb-admin --no-defaults --socket="$sock" -uroot ping >/dev/null 2>&1
}

# Loopback ports come from scripts/ports.py: below the kernel's ephemeral range, checked free.
ports_py=(python3 "$(cd "$(dirname "$0")" && pwd)/ports.py")

# The port of the server's last start when it is still free (and outside the ephemeral range): a server
# started again in its folder keeps its address, as a store's server does after a restart.
last_port() {
  local port
  port=$(sed -n 's/^PORTA=//p' "$dir/client.ini" 2>/dev/null || true)
  [ -n "$port" ] && "${ports_py[@]}" usable "$port" || return 1
  echo "$port"
}

start() {
  if alive; then return 0; fi
  local mariadbd installdb
  mariadbd=$(find_bin mariadbd mysqld)
  installdb=$(find_bin mariadb-install-db mysql_install_db)
  if [ ! -d "$dir/data/mysql" ]; then
    rm -rf "$dir/data"
    mkdir -p "$dir/tmp"
    "$installdb" --no-defaults "${user_opt[@]}" --datadir="$dir/data" --tmpdir="$dir/tmp" \
      --auth-root-authentication-method=socket --skip-test-db --skip-name-resolve \
      --lower-case-table-names=1 >"$dir/install.log" 2>&1 ||
      { cat "$dir/install.log" >&2; exit 1; }
  fi
  local port
  port=$(last_port) || port=$("${ports_py[@]}" pick 1)
  # The forced ports of a retry's proof are for the first pick only.
  unset ARDENO_PORTS_FORCED
  local tls_opt=()
  if [ -f "$dir/tls/server-cert.pem" ] && [ -f "$dir/tls/server-key.pem" ]; then
    tls_opt=(--ssl-cert="$dir/tls/server-cert.pem" --ssl-key="$dir/tls/server-key.pem")
    [ -f "$dir/tls/ca.pem" ] && tls_opt+=(--ssl-ca="$dir/tls/ca.pem")
  fi
  # Table names are compared case-insensitively, as the suite's statements expect.
  # Temporary tables live under the server's own folder, never in a /tmp that other servers share.
  mkdir -p "$dir/tmp"
  # A port another process took between the pick and the server's bind stops the server at once: it
  # is started again on another port, a few times.
  local attempt pid offset i
  for attempt in $(seq 1 5); do
    offset=$(stat -c %s "$dir/error.log" 2>/dev/null || echo 0)
    "$mariadbd" --no-defaults "${user_opt[@]}" --datadir="$dir/data" --tmpdir="$dir/tmp" --socket="$sock" \
      --pid-file="$pidf" --log-error="$dir/error.log" --port="$port" --bind-address=127.0.0.1 \
      --skip-name-resolve --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
      --lower-case-table-names=1 --innodb-buffer-pool-size="${ARDENO_DB_BUFFER_POOL:-512M}" --innodb-flush-log-at-trx-commit=2 \
      --skip-log-bin --max-connections=300 --max-allowed-packet=64M "${tls_opt[@]}" </dev/null >/dev/null 2>&1 &
    pid=$!
    for i in $(seq 1 600); do
      if mariadb-admin --no-defaults --socket="$sock" -uroot ping >/dev/null 2>&1; then break; fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && break
    wait "$pid" 2>/dev/null || true
    if [ "$attempt" -lt 5 ] && "${ports_py[@]}" bind-failed "$dir/error.log" "$offset"; then
      echo "dbserver.sh: port $port was taken when mariadbd bound it; starting it on another port" >&2
      port=$("${ports_py[@]}" pick 1 "$port")
      continue
    fi
    echo "mariadbd did not start; see $dir/error.log" >&2
    tail -20 "$dir/error.log" >&2 || true
    exit 1
  done
  alive || { echo "mariadbd did not answer in 60 s" >&2; exit 1; }

  local pass
  if [ -f "$dir/client.ini" ]; then
    pass=$(sed -n 's/^SENHA=//p' "$dir/client.ini")
  else
    pass=$(head -c 18 /dev/urandom | base64 | tr -d '/+=' | head -c 20)
  fi
  mariadb --no-defaults --socket="$sock" -uroot <<SQL
CREATE USER IF NOT EXISTS 'ardeno'@'localhost' IDENTIFIED BY '$pass';
CREATE USER IF NOT EXISTS 'ardeno'@'127.0.0.1' IDENTIFIED BY '$pass';
GRANT ALL PRIVILEGES ON *.* TO 'ardeno'@'localhost' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO 'ardeno'@'127.0.0.1' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL
  umask 077
  cat >"$dir/client.ini" <<INI
[SERVER]
SOCKET=$sock
SERVIDOR=127.0.0.1
PORTA=$port
USUARIO=ardeno
SENHA=$pass
INI
}

stop() {
  [ -f "$pidf" ] || return 0
  local pid
  pid=$(cat "$pidf")
  if kill -0 "$pid" 2>/dev/null; then
    mariadb-admin --no-defaults --socket="$sock" -uroot shutdown >/dev/null 2>&1 || kill "$pid" 2>/dev/null || true
    local i
    for i in $(seq 1 300); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then kill -9 "$pid" 2>/dev/null || true; fi
  fi
  rm -f "$pidf"
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  status) alive ;;
  *) echo "unknown command $cmd" >&2; exit 2 ;;
esac
