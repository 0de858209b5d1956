#!/usr/bin/env bash
# The Windows libraries of the cross build, made once per machine from Debian's own source packages, at the
# versions the Linux build uses: zlib, libxlsxwriter, libcurl (Schannel), zint, MariaDB Connector/C (the
# libmariadb tree of the mariadb source package, Schannel), Qt base, and Qt's pt_BR
# translations (the same .qm files as on Linux), and GoogleTest for the tests. Compiled with MinGW-w64 (posix threads).
#
#   scripts/win-toolchain.sh build    builds what is missing and prints how long it took
#   scripts/win-toolchain.sh prefix   prints the prefix when it is built (exit 1 when not)
#   scripts/win-toolchain.sh key      prints the cache key
#
# The prefix lives outside the clone, in ${ARDENO_WIN_CACHE:-~/.cache/ardeno/mingw}/<key>, where the key
# hashes this script, the CMake toolchain file, the patches and every source version, so that a new
# version or a changed recipe builds a new prefix and any clone on the machine finds the one built.
# Sources come through apt-get source. A machine with no source entries gets them from its own binary
# entries (the same URIs, suites and keys with Types: deb-src).
set -euo pipefail
# A failure inside $(...) stops the script too.
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${ARDENO_WIN_CACHE:-$HOME/.cache/ardeno/mingw}
sudo=""
[ "$(id -u)" = 0 ] || sudo="sudo"

# Source package and the binary package whose installed (else candidate) version the Linux build uses.
sources=(
  "zlib zlib1g-dev"
  "libxlsxwriter libxlsxwriter-dev"
  "curl libcurl4-openssl-dev"
  "zint libzint-dev"
  "mariadb libmariadb-dev"
  "qt6-base qt6-base-dev"
  "qt6-translations qt6-translations-l10n"
  "googletest libgtest-dev"
)
tools=(g++-mingw-w64-x86-64-posix mingw-w64-tools dpkg-dev cmake ninja-build pkg-config qt6-base-dev-tools
  qt6-translations-l10n)

install_tools() {
  local missing=() p
  for p in "${tools[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# The source version of binary package $1: installed, else what apt would install.
source_version() {
  local v
  v=$(dpkg-query -W -f='${db:Status-Abbrev}|${source:Version}' "$1" 2>/dev/null || true)
  if [[ $v == ii* ]]; then
    echo "${v#*|}"
    return
  fi
  v=$(apt-cache policy "$1" | awk '/Candidate:/ {print $2}')
  # A binary-only rebuild (+bN) has the source version without the suffix.
  echo "${v%+b[0-9]*}"
}

versions() {
  local entry
  for entry in "${sources[@]}"; do
    set -- $entry
    echo "$1=$(source_version "$2")"
  done
}

compute_key() {
  {
    cat "$root/scripts/win-toolchain.sh" "$root/cmake/mingw-w64.cmake" "$root"/packaging/windows/patches/*.patch
    versions
    x86_64-w64-mingw32-g++-posix --version 2>/dev/null | head -n 1 || echo "no compiler"
  } | sha256sum | cut -c1-16
}

ensure_source_entries() {
  apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Version:' && return 0
  local list=/etc/apt/sources.list.d/ardeno-deb-src.sources
  echo "No source entries: writing $list from the machine's binary entries"
  if ls /etc/apt/sources.list.d/*.sources >/dev/null 2>&1; then
    cat /etc/apt/sources.list.d/*.sources | grep -v '^#' |
      sed 's/^Types: deb$/Types: deb-src/' | $sudo tee "$list" >/dev/null
  fi
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      $sudo tee /etc/apt/sources.list.d/ardeno-deb-src.list >/dev/null
  fi
  $sudo apt-get update -qq
}

# fetch NAME VERSION: unpacks Debian's source (with Debian's patches) under $work/src/NAME; prints its dir.
# When the machine's entries list that version but cannot deliver its files (a mirror without the
# security pool's sources), the newest older version they deliver is taken, and said on the terminal and
# in the prefix's versions.txt.
fetch() {
  local name=$1 version=$2 dir=$work/src/$1 candidate
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    for candidate in "$version" $(apt-cache showsrc "$name" | awk '/^Version:/ {print $2}' | sort -urV); do
      if dpkg --compare-versions "$candidate" gt "$version"; then
        continue
      fi
      if (cd "$dir" && apt-get source --download-only -qq "$name=$candidate") >>"$log" 2>&1; then
        break
      fi
      rm -f "$dir"/*
      echo "  $name $candidate: its sources cannot be downloaded here" >&2
    done
    ls "$dir"/*.dsc >/dev/null
    if [ "$candidate" != "$version" ]; then
      echo "  $name: building $candidate instead of $version" >&2
      echo "$name=$candidate (instead of $version, whose sources could not be downloaded)" >>"$work/substitutes"
    fi
    (cd "$dir" && dpkg-source -x ./*.dsc tree) >>"$log" 2>&1
    touch "$dir/.unpacked"
  fi
  echo "$dir/tree"
}

# cmake_cross SRC BUILD [TARGET] -- ARGS...: configures SRC for Windows, builds (TARGET or all) and installs.
# Output goes to the step's log, printed when the step fails.
cmake_cross() {
  local src=$1 build=$2
  shift 2
  cmake -G Ninja -S "$src" -B "$build" -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DARDENO_WIN_PREFIX="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release "$@" >>"$log" 2>&1
  cmake --build "$build" --parallel "$(nproc)" >>"$log" 2>&1
  cmake --install "$build" >>"$log" 2>&1
}

# A pkg-config file for a library whose own build does not install one for Windows.
write_pc() {
  local name=$1 version=$2 cflags=$3 libs=$4
  mkdir -p "$prefix/lib/pkgconfig"
  cat >"$prefix/lib/pkgconfig/$name.pc" <<EOF
prefix=$prefix
includedir=\${prefix}/include
libdir=\${prefix}/lib

Name: $name
Description: $name for Windows (Ardeno's cross build)
Version: $version
Cflags: $cflags
Libs: $libs
EOF
}

step() {
  local name=$1
  shift
  if [ -f "$prefix/.done-$name" ]; then
    return 0
  fi
  local t0=$SECONDS
  log=$work/logs/$name.log
  mkdir -p "$work/logs"
  : >"$log"
  echo "[$(date +%T)] $name"
  # Run apart from the condition, so that set -e still stops the step at its first failing command.
  "$@" &
  if ! wait $!; then
    echo "$name failed; the end of $log:"
    tail -n 40 "$log"
    exit 1
  fi
  touch "$prefix/.done-$name"
  echo "[$(date +%T)] $name: $((SECONDS - t0)) s"
}

build_zlib() {
  local src build=$work/build/zlib
  src=$(fetch zlib "$(version_of zlib)")
  # Debian's tarball has no win32/ folder (the DLL's resource file): build the static library, which
  # libxlsxwriter takes into its own DLL.
  cmake -G Ninja -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release >>"$log" 2>&1
  cmake --build "$build" --target zlibstatic >>"$log" 2>&1
  mkdir -p "$prefix/include" "$prefix/lib"
  cp "$src/zlib.h" "$build/zconf.h" "$prefix/include/"
  cp "$build/libzlibstatic.a" "$prefix/lib/libz.a"
}

build_xlsxwriter() {
  local src
  src=$(fetch libxlsxwriter "$(version_of libxlsxwriter)")
  cmake_cross "$src" "$work/build/xlsxwriter" -DBUILD_SHARED_LIBS=ON -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF \
    -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
  write_pc xlsxwriter "$(version_of libxlsxwriter)" "-I\${includedir}" "-L\${libdir} -lxlsxwriter"
}

build_curl() {
  local src
  src=$(fetch curl "$(version_of curl)")
  cmake_cross "$src" "$work/build/curl" -DBUILD_SHARED_LIBS=ON -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
    -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF -DUSE_LIBIDN2=OFF -DCURL_USE_LIBPSL=OFF \
    -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF \
    -DUSE_NGHTTP2=OFF -DENABLE_MANUAL=OFF
}

build_zint() {
  local src
  src=$(fetch zint "$(version_of zint)")
  cmake_cross "$src" "$work/build/zint" -DZINT_QT=OFF -DZINT_USE_QT=OFF -DZINT_USE_PNG=OFF -DZINT_FRONTEND=OFF \
    -DZINT_STATIC=OFF -DZINT_SHARED=ON -DZINT_TEST=OFF -DZINT_UNINSTALL=OFF
}

build_mariadb() {
  local src
  src=$(fetch mariadb "$(version_of mariadb)")
  cmake_cross "$src/libmariadb" "$work/build/mariadb" -DWITH_SSL=SCHANNEL -DWITH_UNIT_TESTS=OFF -DWITH_CURL=OFF \
    -DCLIENT_PLUGIN_DIALOG=OFF -DREMOTEIO_PLUGIN_TYPE=OFF -DCLIENT_PLUGIN_REMOTE_IO=OFF -DWITH_EXTERNAL_ZLIB=OFF -DINSTALL_LIBDIR=lib -DINSTALL_INCLUDEDIR=include/mariadb \
    -DINSTALL_BINDIR=bin -DINSTALL_PLUGINDIR=lib/mariadb/plugin
  local v
  v=$(version_of mariadb)
  v=${v#*:}
  write_pc libmariadb "${v%%-*}" "-I\${includedir}/mariadb" "-L\${libdir} -llibmariadb"
}

build_qtbase() {
  local src
  src=$(fetch qt6-base "$(version_of qt6-base)")
  if [ ! -f "$src/.ardeno-patched" ]; then
    for p in "$root"/packaging/windows/patches/qtbase-*.patch; do
      patch -d "$src" -p1 --forward <"$p" >/dev/null
    done
    touch "$src/.ardeno-patched"
  fi
  # Only what the program uses: Core, Gui, Widgets, PrintSupport, Network (the single-instance socket) and
  # Test; no SQL drivers (the program has its own layer), D-Bus, OpenGL, Vulkan, XML module, Concurrent.
  cmake_cross "$src" "$work/build/qtbase" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_opengl=OFF -DINPUT_openssl=no -DFEATURE_system_zlib=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF \
    -DFEATURE_sql_sqlite=OFF -DFEATURE_androiddeployqt=OFF -DFEATURE_macdeployqt=OFF -DFEATURE_windeployqt=OFF
}

# GoogleTest, for the tests that also run on Windows (under Wine here).
build_googletest() {
  local src
  src=$(fetch googletest "$(version_of googletest)")
  cmake_cross "$src" "$work/build/googletest" -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF
}

copy_translations() {
  # The translations are data: the same files the Linux build loads.
  mkdir -p "$prefix/translations"
  cp /usr/share/qt6/translations/qtbase_pt_BR.qm "$prefix/translations/"
}

version_of() {
  local line
  while IFS= read -r line; do
    [ "${line%%=*}" = "$1" ] && echo "${line#*=}" && return
  done <<<"$all_versions"
  echo "unknown source $1" >&2
  exit 1
}

mode=${1:-build}
case $mode in
  key)
    compute_key
    exit 0
    ;;
  prefix)
    key=$(compute_key)
    [ -f "$cache/$key/prefix/.complete" ] || exit 1
    echo "$cache/$key/prefix"
    exit 0
    ;;
  build) ;;
  *)
    echo "usage: $0 [build|prefix|key]" >&2
    exit 2
    ;;
esac

started=$SECONDS
bash "$root/scripts/install-deps.sh"
install_tools
ensure_source_entries
all_versions=$(versions)
key=$(compute_key)
prefix=$cache/$key/prefix
work=$cache/$key/work
if [ -f "$prefix/.complete" ]; then
  echo "Windows toolchain already built: $prefix"
  exit 0
fi
mkdir -p "$prefix" "$work/src" "$work/build"
echo "Building the Windows toolchain into $prefix"
echo "$all_versions" | sed 's/^/  /'
step zlib build_zlib
step xlsxwriter build_xlsxwriter
step curl build_curl
step zint build_zint
step mariadb build_mariadb
step qtbase build_qtbase
step translations copy_translations
step googletest build_googletest
{
  echo "$all_versions"
  cat "$work/substitutes" 2>/dev/null || true
} >"$prefix/versions.txt"
touch "$prefix/.complete"
# The sources and build trees are not needed any more (several GB).
rm -rf "$work"
echo "Windows toolchain built in $((SECONDS - started)) s: $prefix"
