#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the demo need (skipped when present); with
# package names as arguments, those instead.
#   scripts/install-deps.sh [PACKAGE...]
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git clang-tidy-22 clang-22 ccache mold
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  libxlsxwriter-dev unzip
  libmariadb-dev mariadb-server mariadb-client galera-4 mariadb-backup socat iproute2
  libgtest-dev googletest
  libzint-dev libcurl4-openssl-dev libssl-dev openssl
  fontconfig fonts-dejavu-core
  xvfb xauth
  poppler-utils zbar-tools lintian adduser
  python3 python3-aiosmtpd
)
[ $# -gt 0 ] && packages=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" = 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
# The server package must not start the system's MariaDB service: the project runs its own.
DEBIAN_FRONTEND=noninteractive RUNLEVEL=1 $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
