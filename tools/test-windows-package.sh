#!/usr/bin/env bash
# The Windows package: cross-builds the SDL2 stack (once per machine, then
# from its cache), tg-launcher.exe and the rest of the 32-bit build, makes
# the zip with CPack and checks what is in it. Then runs the launcher from
# the unpacked zip under Wine with Xvfb (in the 32-bit test guest where this
# kernel runs no 32-bit programs), driven from the Windows side by
# launcher-driver.exe. Ends with "N passed, M failed" and exits non-zero on
# any failure.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

PACKAGES=(cmake ninja-build g++-mingw-w64-i686 dpkg-dev xz-utils python3 libstb-dev)
BUILD="$ROOT/build/win32-launcher"
HOST=i686-w64-mingw32
SDL_DLLS=(SDL2.dll SDL2_image.dll SDL2_mixer.dll SDL2_ttf.dll)
LICENCES=(SDL2 SDL2_image SDL2_mixer SDL2_ttf libpng zlib freetype fonts)
# DLLs every Windows installation has.
SYSTEM_DLLS='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|imm32|winmm|version|setupapi|msvcrt|cfgmgr32|dinput8|dxgi|d3d9|hid|comctl32)\.dll$'

CHECK_NAME="windows package"
source "$ROOT/tools/check-lib.sh"

# Imported DLL names of one PE file, lower case.
imports_of() { "$HOST-objdump" -p "$1" | awk '/DLL Name:/ {print tolower($3)}' | sort -u; }

install_missing || { fail "installing ${PACKAGES[*]}"; finish; }

log "SDL2 stack for $HOST (built once per machine, then cached)"
started=$SECONDS
prefix="$(bash tools/mingw-sdl/build.sh | tail -1)"
if [ -z "$prefix" ] || [ ! -f "$prefix/.complete" ]; then
  fail "cross-building the SDL2 stack"
  finish
fi
log "SDL2 stack ready in $((SECONDS - started)) s: $prefix"

log "configure + build: win32 with the launcher, and the zip"
if ! cmake --preset win32 -B "$BUILD" -DTG_MINGW_SDL_PREFIX="$prefix" >/dev/null ||
  ! cmake --build "$BUILD" -j 2 || ! cmake --build "$BUILD" --target package >/dev/null; then
  fail "win32 build of the launcher and its package"
  finish
fi
pass "win32 build of the launcher and its package"

zip="$BUILD/package/tg-launcher-win32.zip"
[ -f "$zip" ] || { fail "no package $zip"; finish; }
log "package $(basename "$zip"): $(stat -c %s "$zip") bytes"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip") || { fail "unpacking $zip"; finish; }
app="$work/tg-launcher-win32"
[ -d "$app" ] || { fail "the zip holds no folder tg-launcher-win32"; finish; }

for file in tg-launcher.exe oriel_rt.dll README-tg-launcher.txt "${SDL_DLLS[@]}"; do
  if [ -s "$app/$file" ]; then pass "zip holds $file"; else fail "zip lacks $file"; fi
done
if diff -r -q "$ROOT/resources" "$app/resources" >/dev/null; then
  pass "zip holds the data tree resources/ unchanged ($(find "$app/resources" -type f | wc -l) files)"
else
  fail "resources/ in the zip differs from the repository's: $(diff -r -q "$ROOT/resources" "$app/resources" | head -3)"
fi
for licence in "${LICENCES[@]}"; do
  if [ -n "$(find "$app/licenses/$licence" -type f -size +0 2>/dev/null)" ]; then
    pass "licence of $licence"
  else
    fail "no licence of $licence in licenses/$licence"
  fi
done
for font in $(find "$app/resources" -iname '*.ttf' -printf '%f\n'); do
  family="${font%%[-.]*}"
  if find "$app/licenses/fonts" -iname "${family}*" | grep -q .; then pass "licence of font $font"; else fail "no licence of font $font"; fi
done

exe="$app/tg-launcher.exe"
head="$("$HOST-objdump" -f -p "$exe")"
if grep -q 'file format pei-i386' <<<"$head"; then pass "tg-launcher.exe is a 32-bit x86 program"; else fail "tg-launcher.exe is not 32-bit x86"; fi
if grep -q 'Subsystem.*(Windows GUI)' <<<"$head"; then pass "tg-launcher.exe uses the GUI subsystem"; else fail "tg-launcher.exe is no GUI program"; fi
# The Windows platform layer and SDL's start-up: the process start, the C
# runtime calls, and SDL2main's WinMain handing over to SDL_main.
for symbol in WinExec _mkdir _vsnprintf SDL_SetMainReady SDL_GetBasePath; do
  if grep -Eq "^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+$symbol\$" <<<"$head"; then
    pass "tg-launcher.exe calls $symbol"
  else
    fail "tg-launcher.exe does not import $symbol"
  fi
done
for dll in "${SDL_DLLS[@]}"; do
  if imports_of "$exe" | grep -qix "$dll"; then pass "tg-launcher.exe loads $dll"; else fail "tg-launcher.exe does not load $dll"; fi
done
# Resources: the icon in every size Explorer and the taskbar pick from, the
# version information with the version --version prints (the project's, one
# place in the build), and the manifest's DPI awareness with its fall-backs.
resources="$(python3 "$ROOT/tools/pe-resources.py" "$exe")"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")"
[ -n "$version" ] || fail "no project version in $BUILD/CMakeCache.txt"
resource_is() {
  local what="$1" pattern="$2"
  if grep -Eqx -- "$pattern" <<<"$resources"; then pass "tg-launcher.exe: $what"; else fail "tg-launcher.exe: no $what (pattern: $pattern)"; fi
}
resource_is "icon of 16, 24, 32, 48, 64 and 256 px" 'icon 16 24 32 48 64 256'
for field in FileVersion ProductVersion; do
  resource_is "$field $version" "string $field ${version//./\.}"
  resource_is "binary $field $version" "fixed $field ${version//./\.}(\.0)*"
done
resource_is "product name" 'string ProductName .*[^ ].*'
resource_is "file description" 'string FileDescription .*[^ ].*'
resource_is "per-monitor v2 DPI awareness with per-monitor fall-back" 'manifest dpiAwareness PerMonitorV2, *PerMonitor'
resource_is "older per-monitor DPI setting for Windows before 10" 'manifest dpiAware true/pm'
resource_is "Windows 10 and 11 among the supported versions" 'manifest supportedOS \{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a\}'
resource_is "Windows 7 among the supported versions" 'manifest supportedOS \{35138b9a-5d96-4fbd-8e2d-a2440225f93a\}'
# The window icon comes from the data tree on every platform.
if [ -s "$app/resources/launcher/images/icon.png" ]; then pass "zip holds the window icon"; else fail "zip lacks resources/launcher/images/icon.png"; fi

# Every DLL that the programs load is in the zip or part of Windows.
for pe in "$exe" "$app"/*.dll; do
  extra="$(imports_of "$pe" | grep -Eiv "$SYSTEM_DLLS" | while read -r dll; do
    [ -n "$(find "$app" -maxdepth 1 -iname "$dll")" ] || echo "$dll"; done | tr '\n' ' ')"
  if [ -z "$extra" ]; then pass "$(basename "$pe") needs only shipped and system DLLs"; else fail "$(basename "$pe") needs $extra"; fi
done

# The run's folder (screenshots, logs) stays in the build folder to look at.
run="$BUILD/launcher-run"
bash "$ROOT/tools/windows-launcher-run.sh" "$BUILD" "$app" "$run"
case $? in
  0) ;;
  2) skipped=$((skipped + 1)) ;;
  *) failed=$((failed + 1)) ;;
esac
[ -f "$run/checks" ] && {
  passed=$((passed + $(grep -c '^ok ' "$run/checks")))
  failed=$((failed + $(grep -c '^FAIL ' "$run/checks")))
}
finish
