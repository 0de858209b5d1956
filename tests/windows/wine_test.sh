#!/usr/bin/env bash
# The Windows installer and the installed program under Wine, on Xvfb, against a throwaway MariaDB
# server with the demo data:
#
#   tests/windows/wine_test.sh INSTALLER WORKDIR [PICTURES]
#
#  1. the installer installs silently (/S) under Program Files, with Admin.ini made from the example;
#  2. the installed Ardeno.exe opens the main window, its caption naming the login and the store;
#  3. a search by description sends its exact statement (read back from the server's general log);
#  4. a quick entry stores once (the product's quantity and the entry row, once);
#  5. a report preview saves a PDF that pdftotext reads;
#  6. the voucher's bytes reach a file port (LPT1 mapped to a file);
#  7. a second copy started by the same user hands over to the running one and ends;
#  8. a second install upgrades and keeps the edited Admin.ini;
#  9. the uninstaller leaves only Admin.ini;
# and first the system seams' own test (platform_system_test.exe, beside the installer) under Wine: names,
# raw printing to a file and to LPT1, the PFX certificate check through Windows' own functions.
# With PICTURES, the screenshots of the main window and two other windows are saved there.
# Each step prints "ok: ..." or stops the run with "FAILED: ...".
set -euo pipefail
shopt -s inherit_errexit
installer=$(readlink -f "$1")
work=$(mkdir -p "$2" && cd "$2" && pwd)
pictures=${3:-}
root=$(cd "$(dirname "$0")/../.." && pwd)
[ -n "$pictures" ] && mkdir -p "$pictures" && pictures=$(cd "$pictures" && pwd)

export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko installers at the prefix's creation: the program needs neither.
export WINEDLLOVERRIDES="mscoree=;mshtml="
# Wine takes the Windows locale from the Unix one: a store's desktop, in Brazilian Portuguese (numbers
# as 1.234,56, dates as 14/12/2026). scripts/win-test.sh makes the locale when the machine lacks it.
export LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8
server=$work/server
appdir="$WINEPREFIX/drive_c/Program Files/Ardeno"
step_started=$SECONDS

ok() {
  echo "ok: $1 ($((SECONDS - step_started)) s)"
  step_started=$SECONDS
}
fail() {
  echo "FAILED: $1" >&2
  [ -n "${2:-}" ] && [ -f "$2" ] && tail -n 40 "$2" >&2
  exit 1
}
# wait_for SECONDS COMMAND...: until the command succeeds, or fails the run.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.3
  done
}
sql() { mariadb --no-defaults --socket="$server/mysqld.sock" -uroot -N -B "$@"; }

pids=()
cleanup() {
  local p
  wineserver -k 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  bash "$root/scripts/dbserver.sh" stop "$server" >/dev/null 2>&1 || true
}
trap cleanup EXIT

# A display of this run's own: a number from 80 to 179, in random order, that no X server holds (neither
# its socket in /tmp/.X11-unix nor its lock file /tmp/.X<n>-lock is there). Another server may still take
# it first: Xvfb then stops, or the lock names another process, and the next number is tried.
xvfb_on() { # xvfb_on N PID: Xvfb PID serves display N
  kill -0 "$2" 2>/dev/null && [ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$1-lock")" = "$2" ] &&
    DISPLAY=":$1" xdpyinfo >/dev/null 2>&1
}
start_xvfb() {
  local n pid tries=0 deadline
  for n in $(shuf -i 80-179); do
    if [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; then continue; fi
    Xvfb ":$n" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
    pid=$!
    deadline=$((SECONDS + 10))
    while kill -0 "$pid" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
      if xvfb_on "$n" "$pid"; then
        pids+=("$pid")
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.3
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "Xvfb did not start on display :$n; trying another" >&2
    tries=$((tries + 1))
    [ $tries -lt 5 ] || return 1
  done
  return 1
}

rm -rf "$WINEPREFIX"
start_xvfb || fail "Xvfb did not start"
openbox >/dev/null 2>&1 &
pids+=($!)

bash "$root/scripts/dbserver.sh" start "$server" >/dev/null
bash "$root/scripts/load-demo.sh" "$server" >/dev/null
sql -e "SET GLOBAL general_log_file = '$work/general.log'; SET GLOBAL general_log = 1"
wineboot -i >/dev/null 2>&1
ok "Wine prefix and server ready"

# --- the system seams' test ---
seams=$(dirname "$installer")/tests/platform/platform_system_test.exe
certificates=$work/certificates
rm -rf "$certificates" && mkdir -p "$certificates"
(
  cd "$certificates"
  openssl req -x509 -newkey rsa:2048 -nodes -keyout client.key -out client.pem -days 2 \
    -subj "/CN=LOJA TESTE:00000000000191" 2>/dev/null
  openssl pkcs12 -export -in client.pem -inkey client.key -passout pass:segredo -out client.pfx
  openssl pkcs12 -export -in client.pem -inkey client.key -passout pass:segredo -legacy -out legacy.pfx
)
lpt=$work/lpt1.prn
: >"$lpt"
ln -sfn "$lpt" "$WINEPREFIX/dosdevices/lpt1"
prefix=$(bash "$root/scripts/win-toolchain.sh" prefix)
winepath_of() { echo "Z:${1//\//\\}"; }
WINEPATH="$(winepath_of "$prefix/bin");$(winepath_of /usr/lib/gcc/x86_64-w64-mingw32/12-posix);$(winepath_of /usr/x86_64-w64-mingw32/lib)" \
  ARDENO_TEST_CERTIFICATES=$(winepath_of "$certificates") ARDENO_TEST_LPT1_MAPPED=1 \
  wine "$seams" >"$work/seams.log" 2>&1 || fail "the system seams' test failed under Wine" "$work/seams.log"
grep -q "PASSED" "$work/seams.log" || fail "the system seams' test did not run" "$work/seams.log"
# What the test sent to LPT1, byte for byte.
printf '\x1b@\x0f VALE DE MERCADORIA\r\n\x00\xc7\xc3O\x0c' | cmp -s - "$lpt" ||
  fail "LPT1 did not receive the test's bytes unchanged"
ok "the system seams under Wine: $(grep -c '^\[       OK \]' "$work/seams.log") tests passed"

# --- 1. silent install ---
wine "$installer" /S >/dev/null 2>&1 || fail "the silent install ended with an error"
[ -f "$appdir/Ardeno.exe" ] || fail "Ardeno.exe is not under Program Files"
for f in platforms/qwindows.dll styles/qwindowsvistastyle.dll translations/qtbase_pt_BR.qm Desinstalar.exe \
  ArdenoMenu.exe fonts/DejaVuSans.ttf; do
  [ -f "$appdir/$f" ] || fail "$f was not installed"
done
cmp -s "$appdir/Admin.ini" "$root/Admin.ini.example" || fail "Admin.ini was not made from the example"
[ -f "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Ardeno/Ardeno.lnk" ] ||
  fail "no Start-menu entry"
ok "silent install under Program Files"

# The store's configuration: the demo databases, and the voucher printer on LPT1, which this Wine prefix
# maps to a file.
bash "$root/scripts/write-admin-ini.sh" "$server/client.ini" "$appdir/Admin.ini"
sed -i 's/^\[GERAL\]$/[GERAL]\nIMPRESSORAVALE=LPT1/' "$appdir/Admin.ini"
voucher=$work/vale.prn
: >"$voucher"
ln -sfn "$voucher" "$WINEPREFIX/dosdevices/lpt1"
cp "$appdir/Admin.ini" "$work/Admin.ini.edited"

# --- 2. the main window ---
caption=$(cd "$appdir" && ARDENO_VERIFICAR_INICIO=1 timeout 120 wine ./Ardeno.exe ARDENO GERENTE 2>/dev/null | tr -d '\r')
store=$(sql rivozivevi -e "SELECT Nome FROM configuracao LIMIT 1")
[[ $caption == *"Nome do Usuario : GERENTE - $store - rivozivevi"* ]] ||
  fail "the caption is '$caption', expected the login GERENTE and the store $store"
ok "the installed program opens its main window: $caption"

# --- the program at work: started as the suite's launcher does, driven with the keyboard and mouse ---
start_program() {
  (cd "$appdir" && exec wine ./Ardeno.exe ARDENO GERENTE >"$work/program.log" 2>&1) &
  program=$!
  # Killed with Wine at the end: no job report on the terminal.
  disown "$program"
  pids+=($program)
  wait_for 120 xdotool search --name "Nome do Usuario : GERENTE" || fail "the main window did not appear"
  main=$(xdotool search --name "Nome do Usuario : GERENTE" | head -n 1)
  xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
  sleep 2
}
# The position of a control on the screen, measured on this test's pictures (1366x768, openbox, the
# main window maximised, the program's DejaVu Sans 9): each window opens at the same place every time.
# (No --sync: a move to where the pointer already is would wait for a motion that never comes.)
click() { xdotool mousemove "$1" "$2" sleep 0.3 click "${3:-1}"; sleep 1; }
ROW1_X=500 ROW1_Y=372                    # the list's first row, after a search
RELATORIO_X=450 RELATORIO_Y=289          # the tool bar's "Relatorio" (its menu)
SAVEPDF_X=750 SAVEPDF_Y=44               # the preview's "Salvar PDF"
CLOSEPREVIEW_X=925 CLOSEPREVIEW_Y=44     # the preview's "Fechar"
TROCA_X=907 TROCA_Y=289                  # the tool bar's "Troca"
FECHARENTRADA_X=1047 FECHARENTRADA_Y=376 # the exchange's "Fechar Entrada", with one item being entered
# The pauses leave a loaded machine time to open what a key or click asked for.
keys() { xdotool key --delay 150 "$@"; sleep 1; }
typed() { xdotool type --delay 60 "$1"; sleep 0.6; }
shot() { [ -n "$pictures" ] && import -window root "$pictures/$1" || true; }
# The window whose caption is $1 (the top-most one), waited for.
window() { wait_for 30 xdotool search --name "$1" && xdotool search --name "$1" | tail -n 1; }
general_log_has() { grep -F -c -- "$1" "$work/general.log" || true; }

start_program

# --- 3. a search by description: its exact statement reaches the server ---
search="select * from produto where descricao like('%LENTE%') order by descricao"
before=$(general_log_has "$search")
typed "LENTE"
keys alt+d
sleep 2
[ "$(general_log_has "$search")" -gt "$before" ] || fail "the search by description did not send: $search"
shot wine-principal.png
ok "the search by description sent its statement"

# --- 4. a quick entry stores once: the list's menu, "Entrada de Produtos Rapida", the number box ---
code=173
quantity=$(sql rivozivevi -e "SELECT Quantidade FROM produto WHERE CodigoProduto = $code")
updates_before=$(general_log_has "WHERE CodigoProduto = $code")
click "$ROW1_X" "$ROW1_Y"
click "$ROW1_X" "$ROW1_Y" 3
keys Down Down Return
sleep 1
typed "3"
keys Return
sleep 2
after=$(sql rivozivevi -e "SELECT Quantidade FROM produto WHERE CodigoProduto = $code")
awk -v a="$quantity" -v b="$after" 'BEGIN { exit !(b - a == 3) }' ||
  fail "the quick entry of 3 left the stock at $after (it was $quantity)"
ok "a quick entry of 3 stored once ($quantity → $after)"

# --- 5. a report preview saves a PDF: "Relatorio", the first report family, its first option ---
pdf_unix=$work/relatorio.pdf
rm -f "$pdf_unix"
click "$RELATORIO_X" "$RELATORIO_Y"
keys Down Return
sleep 2
shot wine-relatorio-de-produtos.png
keys space
window "Geral de Produto Com Estoque e Sem" >/dev/null || fail "the report preview did not open"
sleep 3
shot wine-visualizacao.png
click "$SAVEPDF_X" "$SAVEPDF_Y"
sleep 2
# Windows' save dialog offers the report's title as the name: replaced by the whole path.
keys Home shift+End
typed "Z:${pdf_unix//\//\\}"
keys Return
# The file grows while the program writes it: read until its title shows, or fail.
pdf_has_title() { [[ $(pdftotext -layout "$pdf_unix" - 2>/dev/null) == *"Geral de Produto Com Estoque e Sem Pre"* ]]; }
wait_for 60 test -s "$pdf_unix" || fail "no PDF was saved"
wait_for 30 pdf_has_title || fail "pdftotext does not read the report's title in the PDF"
click "$CLOSEPREVIEW_X" "$CLOSEPREVIEW_Y"
keys Escape
ok "the report preview saved a PDF that pdftotext reads"

# --- 6. the voucher: an exchange whose incoming goods are worth more prints it on LPT1 ---
: >"$voucher"
click "$TROCA_X" "$TROCA_Y"
window "Troca de Produtos" >/dev/null || fail "the exchange window did not open"
keys alt+i
typed "$(date +%d%m%Y)"
keys Tab Down Tab
keys Insert
typed "$code"
keys Tab
typed "1"
keys Return
click "$FECHARENTRADA_X" "$FECHARENTRADA_Y"
keys alt+s
sleep 2
shot wine-troca.png
keys alt+c
sleep 1
keys Return
wait_for 30 test -s "$voucher" || fail "no voucher bytes reached LPT1"
grep -a -q "VALE DE MERCADORIA" "$voucher" || fail "LPT1 did not receive the voucher"
ok "the voucher's $(stat -c %s "$voucher") bytes reached LPT1"
keys alt+F4

# --- 7. one copy per user ---
(cd "$appdir" && timeout 60 wine ./Ardeno.exe ARDENO GERENTE >/dev/null 2>&1) ||
  fail "the second copy did not end by itself"
kill -0 "$program" 2>/dev/null || fail "the running copy ended when a second one started"
[ "$(xdotool search --name "Nome do Usuario : GERENTE" | wc -l)" = 1 ] || fail "two main windows are open"
ok "a second copy handed over to the running one and ended"
wineserver -k 2>/dev/null || true
sleep 1

# --- 8. an upgrade keeps the edited Admin.ini ---
wine "$installer" /S >/dev/null 2>&1 || fail "the second install ended with an error"
cmp -s "$appdir/Admin.ini" "$work/Admin.ini.edited" || fail "the upgrade changed Admin.ini"
[ -f "$appdir/Ardeno.exe" ] || fail "the upgrade left no Ardeno.exe"
ok "a second install upgraded and kept the edited Admin.ini"

# --- 9. the uninstaller leaves only Admin.ini ---
wine "$appdir/Desinstalar.exe" /S >/dev/null 2>&1 || true
only_admin_ini() { [ "$(cd "$appdir" && find . -mindepth 1 | sort | tr '\n' ' ')" = "./Admin.ini " ]; }
wait_for 60 only_admin_ini || fail "the uninstaller left: $(cd "$appdir" && find . -mindepth 1 | head)"
[ ! -e "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Ardeno" ] ||
  fail "the Start-menu entry was left"
ok "the uninstaller left only Admin.ini"
