#!/usr/bin/env bash
# Builds the Debian package of this build tree, unpacks it into a throwaway root, checks what it
# holds and its dependencies, loads a store from the schema files it ships into the test server, and
# starts the installed program offscreen with an Admin.ini for that store: it must come up to its main
# window and end by itself (ARDENO_VERIFICAR_INICIO).
#   package_install_test.sh BUILD_DIR TEST_SERVER_DIR
set -euo pipefail
build=$1
server=$2
work=$(mktemp -d)
prefix="pkg$$"
sock="$server/mysqld.sock"
sql() { mariadb --no-defaults --socket="$sock" -uroot "$@"; }
# shellcheck source=../support/own-instance-folder.sh
. "$(dirname "$0")/../support/own-instance-folder.sh"
cleanup() {
  release_instance_folder
  for db in store closings management sibling; do
    sql -e "DROP DATABASE IF EXISTS \`${prefix}_$db\`" 2>/dev/null || true
  done
  rm -rf "$work"
}
if [ -n "${ARDENO_KEEP_TEST_ROOT:-}" ]; then trap release_instance_folder EXIT; else trap cleanup EXIT; fi
fail() { echo "FAIL: $*" >&2; exit 1; }

# --- the package
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/ardeno_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6widgets6 libqt6printsupport6 libmariadb3 libxlsxwriter libzint fonts-dejavu-core \
  qt6-translations-l10n; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib"
done
[ "$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles)" = /etc/ardeno/Admin.ini ] || fail "conffiles"

# Every dependency exists in Debian 12 by that name (apt resolves them against this machine's lists).
apt-get install --simulate "$deb" >"$work/simulate.log" 2>&1 || { cat "$work/simulate.log"; fail "apt cannot resolve the dependencies"; }
grep -q '^Inst ardeno ' "$work/simulate.log" || { cat "$work/simulate.log"; fail "apt would not install the package"; }
# Debian's own checks: no error (warnings are printed for the record).
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
grep -v 'root privileges' "$work/lintian.log" || true
if grep -q '^E: ' "$work/lintian.log"; then fail "lintian reports errors"; fi
grep -q '^[EW]: ' "$work/lintian.log" || echo "lintian: no error, no warning"

root="$work/root"
dpkg -x "$deb" "$root"
for f in usr/bin/ardeno usr/lib/ardeno/Ardeno; do [ -x "$root/$f" ] || fail "$f missing or not executable"; done
for f in usr/share/applications/ardeno.desktop usr/share/icons/hicolor/scalable/apps/ardeno.svg \
  usr/share/doc/ardeno/Admin.ini.example usr/share/doc/ardeno/README.md etc/ardeno/Admin.ini \
  usr/share/ardeno/schema/store.sql usr/share/ardeno/schema/closings.sql usr/share/ardeno/schema/management.sql \
  usr/share/ardeno/schema/sibling_stock.sql usr/share/ardeno/schema/fiscal_codes.sql; do
  [ -f "$root/$f" ] || fail "$f missing"
done
[ "$(readlink "$root/usr/lib/ardeno/Admin.ini")" = /etc/ardeno/Admin.ini ] || fail "Admin.ini link"
grep -q '^Exec=ardeno$' "$root/usr/share/applications/ardeno.desktop" || fail "desktop entry"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$root/usr/share/applications/ardeno.desktop"; fi

# --- a store from the shipped schema files
schema="$root/usr/share/ardeno/schema"
load() {
  local db="${prefix}_$1"
  shift
  sql -e "CREATE DATABASE \`$db\` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci"
  cat "$@" | sql "$db"
}
load store "$schema/store.sql" "$schema/fiscal_codes.sql"
cat "$schema/demo_products.sql" "$schema/demo.sql" | sql "${prefix}_store"
load closings "$schema/closings.sql"
load management "$schema/management.sql"
load sibling "$schema/sibling_stock.sql"

# The installed link points at /etc of this machine: inside the throwaway root it is pointed at the
# root's own /etc, which gets the store's configuration.
port=$(sed -n 's/^PORTA=//p' "$server/client.ini")
user=$(sed -n 's/^USUARIO=//p' "$server/client.ini")
pass=$(sed -n 's/^SENHA=//p' "$server/client.ini")
ln -sfn "$root/etc/ardeno/Admin.ini" "$root/usr/lib/ardeno/Admin.ini"
{
  for section in LOCAL:store LOJA:closings GERENCIA:management TARSIO:sibling; do
    echo "[${section%%:*}]"
    echo "PORTA=$port"
    echo "SERVIDOR=127.0.0.1"
    echo "BANCO=${prefix}_${section#*:}"
    echo "USUARIO=$user"
    echo "SENHA=$pass"
    case ${section%%:*} in
      LOJA) echo "TABELAESTOQUE=estoque" ;;
      TARSIO) echo "TABELA=estoque" ;;
    esac
    echo
  done
} >"$root/etc/ardeno/Admin.ini"

# --- the installed program, through its launcher
own_instance_folder "$work" "$build"
export QT_QPA_PLATFORM=offscreen LANG=pt_BR.UTF-8 ARDENO_VERIFICAR_INICIO=1
out=$(timeout 120 "$root/usr/bin/ardeno" ARDENO GERENTE 2>"$work/stderr") || {
  status=$?
  cat "$work/stderr" >&2
  fail "the installed program did not start (exit $status)"
}
echo "Main window: $out"
[[ $out == *GERENTE* && $out == *"${prefix}_store"* ]] || fail "the caption lacks the login or the store database: $out"
# The menu entry's way: no arguments, the login from ARDENO_LOGIN.
out=$(ARDENO_LOGIN=GERENTE timeout 120 "$root/usr/bin/ardeno" 2>>"$work/stderr") || fail "launcher without arguments"
[[ $out == *GERENTE* ]] || fail "launcher without arguments: $out"

# --- installed, upgraded and purged as a store would, where this machine allows it: as root, with no
# ardeno of its own installed (never touched then), and unless ARDENO_PACKAGE_SYSTEM_TEST=0.
if [ "$(id -u)" = 0 ] && [ "${ARDENO_PACKAGE_SYSTEM_TEST:-1}" != 0 ] && ! dpkg -s ardeno >/dev/null 2>&1; then
  purge() { dpkg --purge ardeno >"$work/purge.log" 2>&1; }
  trap 'purge || true; [ -n "${ARDENO_KEEP_TEST_ROOT:-}" ] || cleanup' EXIT
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -qq "$deb" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "install"; }
  [ "$(stat -c '%U:%G %a' /etc/ardeno/Admin.ini)" = "root:ardeno 640" ] ||
    fail "Admin.ini is $(stat -c '%U:%G %a' /etc/ardeno/Admin.ini), not root:ardeno 640"
  getent group ardeno >/dev/null || fail "no group ardeno"
  if runuser -u nobody -- cat /etc/ardeno/Admin.ini >/dev/null 2>&1; then fail "an account outside the group reads Admin.ini"; fi
  [ -x /usr/bin/ardeno ] && [ "$(readlink /usr/lib/ardeno/Admin.ini)" = /etc/ardeno/Admin.ini ] || fail "installed files"
  # An upgrade keeps the store's edited configuration and its ownership.
  echo "; editado pela loja" >>/etc/ardeno/Admin.ini
  (cd "$build" && cpack -G DEB -B "$work/next" -D CPACK_PACKAGE_VERSION=0.1.1 >"$work/cpack-next.log" 2>&1) ||
    { cat "$work/cpack-next.log"; fail "cpack of the next version"; }
  dpkg -i "$work"/next/ardeno_0.1.1_*.deb >"$work/upgrade.log" 2>&1 || { cat "$work/upgrade.log"; fail "upgrade"; }
  [ "$(dpkg-query -W -f='${Version}' ardeno)" = 0.1.1 ] || fail "the upgrade did not take"
  [ "$(tail -1 /etc/ardeno/Admin.ini)" = "; editado pela loja" ] || fail "the upgrade replaced the edited Admin.ini"
  [ "$(stat -c '%U:%G %a' /etc/ardeno/Admin.ini)" = "root:ardeno 640" ] || fail "the upgrade changed Admin.ini's mode"
  # Purge takes everything, the configuration and its ownership rule included.
  purge || { cat "$work/purge.log"; fail "purge"; }
  [ ! -e /etc/ardeno ] && [ ! -e /usr/lib/ardeno ] || fail "files left after purge"
  if dpkg-statoverride --list /etc/ardeno/Admin.ini >/dev/null 2>&1; then fail "ownership rule left after purge"; fi
  echo "installed, upgraded (configuration kept) and purged"
else
  echo "install, upgrade and purge not tried: needs root and no ardeno installed on this machine"
fi
echo "PASS"
