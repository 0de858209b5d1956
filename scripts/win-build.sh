#!/usr/bin/env bash
# Builds Ardeno for 64-bit Windows and its installer, Ardeno-<version>-setup.exe, on Debian 12:
#
#   bash scripts/win-build.sh
#
# The Windows libraries come from scripts/win-toolchain.sh; when they are not in its cache yet they are
# built first (about an hour on two cores, once per machine). The build goes to build/win
# ($ARDENO_WIN_BUILD), the files the installer carries to build/win/stage, the installer to build/win.
# Prints the installer's path on its last line. The tests that run under Wine are left in build/win/tests.
set -euo pipefail
shopt -s inherit_errexit
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ARDENO_WIN_BUILD:-$root/build/win}
triplet=x86_64-w64-mingw32

if ! prefix=$(bash "$root/scripts/win-toolchain.sh" prefix); then
  echo "The Windows libraries are not built on this machine yet: building them (about an hour)."
  bash "$root/scripts/win-toolchain.sh" build
  prefix=$(bash "$root/scripts/win-toolchain.sh" prefix)
fi
bash "$root/scripts/install-deps.sh" nsis

cmake -G Ninja -S "$root" -B "$build" -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DARDENO_WIN_PREFIX="$prefix" \
  -DCMAKE_PREFIX_PATH="$prefix" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_BUILD_TYPE=Release -DARDENO_BUILD_TESTS=ON -DARDENO_BUILD_BENCH=OFF >/dev/null
# The program, its launcher and the tests that run under Wine.
cmake --build "$build" --parallel "$(nproc)" --target ardeno ardeno_menu platform_system_test

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
stage=$build/stage
rm -rf "$stage"
mkdir -p "$stage"

# The program and its launcher, without their symbols.
for exe in Ardeno ArdenoMenu; do
  $triplet-strip -o "$stage/$exe.exe" "$build/src/$exe.exe" 2>/dev/null ||
    $triplet-strip -o "$stage/$exe.exe" "$(find "$build" -name "$exe.exe" -print -quit)"
done

# Exactly the Qt plug-ins the program loads: the Windows platform and the native style (Qt's printing
# on Windows is inside Qt6PrintSupport.dll itself, without a plug-in).
mkdir -p "$stage/platforms" "$stage/styles"
cp "$prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"

# Every library those need, found by their import tables: the toolchain's and the compiler's runtime
# (a DLL found in none of these folders is Windows' own).
search=("$prefix/bin" "$prefix/lib" /usr/lib/gcc/$triplet/12-posix /usr/$triplet/lib)
find_dll() {
  local dir
  for dir in "${search[@]}"; do
    [ -f "$dir/$1" ] && echo "$dir/$1" && return 0
  done
  return 1
}
declare -A seen
queue=("$stage/Ardeno.exe" "$stage"/platforms/*.dll "$stage"/styles/*.dll)
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  for dll in $($triplet-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
    key=${dll,,}
    [ -n "${seen[$key]:-}" ] && continue
    seen[$key]=1
    if path=$(find_dll "$dll"); then
      $triplet-strip -o "$stage/$dll" "$path" 2>/dev/null || cp "$path" "$stage/$dll"
      queue+=("$stage/$dll")
    fi
  done
done

# Qt's own texts in Brazilian Portuguese (buttons, print and file dialogs): the Linux build's files.
mkdir -p "$stage/translations"
cp "$prefix/translations/qtbase_pt_BR.qm" "$stage/translations/"
# The reports' and the voucher's fonts, which Windows does not carry: loaded from beside the program.
mkdir -p "$stage/fonts"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
  /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf "$stage/fonts/"
cp /usr/share/doc/fonts-dejavu-core/copyright "$stage/fonts/LICENSE-DejaVu.txt" 2>/dev/null || true
# The example configuration (the installer makes Admin.ini from it once) and the guides.
cp "$root/Admin.ini.example" "$stage/"
mkdir -p "$stage/docs"
cp -r "$root/docs/admin" "$root/docs/guia" "$stage/docs/"
cp "$root/README.md" "$stage/docs/"
cp "$root/packaging/windows/ardeno.ico" "$build/"

# The installer's file lists: what to install, and the same files for the uninstaller by name (which
# is how Admin.ini, never in the list, stays behind).
(
  cd "$stage"
  {
    find . -type d ! -name . | sort | while read -r dir; do
      echo "CreateDirectory \"\$INSTDIR\\${dir#./}\""
    done | sed 's|/|\\|g'
    find . -type f | sort | while read -r file; do
      rel=${file#./}
      dir=$(dirname "$rel")
      if [ "$dir" = . ]; then
        echo "SetOutPath \"\$INSTDIR\""
      else
        echo "SetOutPath \"\$INSTDIR\\${dir//\//\\}\""
      fi
      echo "File \"\${STAGE}/$rel\""
    done
    echo "SetOutPath \"\$INSTDIR\""
  } >"$build/install-files.nsh"
  {
    find . -type f | sort | while read -r file; do
      rel=${file#./}
      echo "Delete \"\$INSTDIR\\${rel//\//\\}\""
    done
    find . -depth -type d ! -name . | while read -r dir; do
      rel=${dir#./}
      echo "RMDir \"\$INSTDIR\\${rel//\//\\}\""
    done
  } >"$build/uninstall-files.nsh"
)

installer=$build/Ardeno-$version-setup.exe
makensis -V2 -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$installer" "$root/packaging/windows/ardeno.nsi"
echo "$installer"
