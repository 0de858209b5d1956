#!/usr/bin/env bash
# Refreshes the pictures of the README and of the user guide (docs/img/): starts the demo server and
# the program under Xvfb with openbox, drives it with xdotool and takes each window with ImageMagick's
# import; the stock and report windows come from the tests' screenshot mode (ARDENO_SCREENSHOTS).
#   bash scripts/screenshots.sh          (after the build of scripts/demo.sh or scripts/test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out="$root/docs/img"
build="${ARDENO_BUILD:-$root/build/dev}" # or the test build: ARDENO_BUILD=build/ci
server="$root/.demo/server"
mkdir -p "$out"
command -v xdotool >/dev/null && command -v import >/dev/null && command -v openbox >/dev/null || {
  sudo=""
  [ "$(id -u)" = 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends imagemagick xdotool openbox xvfb >/dev/null
}
scripts/dbserver.sh start "$server"
scripts/load-demo.sh "$server"
scripts/write-admin-ini.sh "$server/client.ini" "$build/src/Admin.ini"

display=:${ARDENO_SCREEN:-71}
Xvfb "$display" -screen 0 1366x768x24 >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display LANG=pt_BR.UTF-8
sleep 1
openbox >/dev/null 2>&1 &
wm=$!
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  kill "$wm" "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

shot() { # file: the active window
  sleep "${2:-2}"
  import -window "$(xdotool getactivewindow)" "$out/$1"
  echo "docs/img/$1"
}

"$build/src/Ardeno" ARDENO GERENTE &
app=$!
xdotool search --sync --name "Nome do Usuario" windowactivate --sync >/dev/null
shot principal.png 3
kill "$app"
app=""

# Windows the tests save in their screenshot mode, against their own test server.
export ARDENO_SCREENSHOTS="$out"
# registry_text_fit_test saves every window of the module table and every tab of the main window over the
# demo data (fit-*.png), as its check of whole captions saw them; ui_window_mechanics_test a question box.
ctest --test-dir "$build" -R "exchange_window|transfer_window|transfer_cancellation|registry_stock_commands|reports_posicao_estoque|reports_label_layouts|reports_profitability_test|registry_text_fit|ui_window_mechanics|fiscal_gtin" \
  -E "^(nothing)$" --output-on-failure >/dev/null || echo "some screenshot tests failed" >&2
# the label layouts also leave their PDF files, and the tests a few pictures nobody shows
rm -f "$out"/*.pdf "$out"/labels-zebra-not-ean13.png "$out"/posicao-review-grid.png "$out"/troca-editor-*.png
echo "Pictures in $out"
