#!/usr/bin/env bash
# The Windows phase of the test command: builds the installer (scripts/win-build.sh) and proves it under
# Wine on Xvfb against a throwaway MariaDB server (tests/windows/wine_test.sh). It needs the Windows
# libraries in their cache (scripts/win-toolchain.sh build, once per machine); the test command skips the
# phase without them. The screenshots go to build/win/wine-test/pictures ($1 to choose another folder).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
pictures=${1:-$root/build/win/wine-test/pictures}
sudo=""
[ "$(id -u)" = 0 ] || sudo="sudo"
bash "$root/scripts/install-deps.sh" wine64 wine nsis xvfb x11-utils openbox xdotool imagemagick poppler-utils locales
# The store desktops' locale, which Wine takes from the Unix one.
if [[ $(locale -a 2>/dev/null) != *pt_BR.utf8* ]]; then
  $sudo localedef -i pt_BR -f UTF-8 pt_BR.UTF-8
fi
installer=$(nice -n 19 bash "$root/scripts/win-build.sh" | tail -n 1)
ls -l "$installer"
bash "$root/tests/windows/wine_test.sh" "$installer" "$root/build/win/wine-test" "$pictures"
