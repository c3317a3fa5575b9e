#!/usr/bin/env bash
# Builds oriel_rt.dll and its test host with mingw-w64 (i686), checks the
# DLL's export table, then runs the host under Wine inside Xvfb: once for the
# exports and once with the quick-patch helper's command-line token.
# Where this kernel runs 32-bit programs Wine runs here; elsewhere the same
# runs happen in the 32-bit test guest (tools/win32vm), whose image is built
# once per machine. TG_WINE_MODE=native|guest forces one way.
# Ends with "N passed, M failed" and exits non-zero on any failure. With
# CI=true a Wine route that cannot be set up is a failure, never a skip.
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
source "$ROOT/tools/win32vm/lib.sh"

PACKAGES=(cmake ninja-build g++-mingw-w64-i686 wine wine32:i386 xvfb xauth "${WIN32VM_HOST_PACKAGES[@]}")
EXPORTS=(MarloInitialize DataInitialized StartupFullscreenDecision CustomStretchBlt GetFullscreenRect
  SetMoviePosition ATBHandlerMain HandleNameRepl RegisterHostItems SaveVideoSettings EnableBuiltInPatches)
HOST_RUNS=(exports quickpatch)

passed=0
failed=0
skipped=0
log() { printf '== oriel: %s\n' "$*"; }
pass() { passed=$((passed + 1)); printf 'ok   %s\n' "$*"; }
fail() { failed=$((failed + 1)); printf 'FAIL %s\n' "$*"; }
finish() {
  echo "$passed passed, $failed failed$([ "$skipped" -gt 0 ] && echo ", $skipped skipped")"
  [ "$failed" -eq 0 ]
  exit $?
}
# A Wine route that cannot be used: a failure in CI, a skip elsewhere.
unavailable() {
  if [ "${CI:-}" = true ]; then
    fail "Wine runs: $*"
  else
    log "$*; Wine runs skipped"
    skipped=$((skipped + ${#HOST_RUNS[@]}))
  fi
  finish
}

install_missing() {
  local missing=() pkg
  for pkg in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

install_missing || { fail "installing ${PACKAGES[*]}"; finish; }

log "configure + build: win32"
if ! cmake --preset win32 >/dev/null || ! cmake --build --preset win32 -j 2; then
  fail "win32 build"
  finish
fi
OUT="$ROOT/build/win32/runtime_ext/win32"
DLL="$OUT/oriel_rt.dll"
HOST="$OUT/host.exe"

log "export table of $DLL"
table="$(i686-w64-mingw32-objdump -p "$DLL")"
names="$(printf '%s\n' "$table" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk '/\[ *[0-9]+\]/ {print $NF}')"
for name in "${EXPORTS[@]}"; do
  if printf '%s\n' "$names" | grep -qx "$name"; then pass "export $name"; else fail "export $name missing"; fi
done
if printf '%s\n' "$names" | grep -q '@'; then fail "decorated export names: $(printf '%s\n' "$names" | grep '@' | tr '\n' ' ')"; else pass "no decorated export names"; fi
imports="$(printf '%s\n' "$table" | awk '/DLL Name:/ {print tolower($3)}' | sort -u | tr '\n' ' ')"
if printf '%s\n' "$imports" | tr ' ' '\n' | grep -v -E '^(kernel32|user32|gdi32|advapi32|msvcrt)\.dll$' | grep -q .; then
  fail "imports beyond system libraries: $imports"
else
  pass "imports only system libraries ($imports)"
fi

# Wine's 32-bit loader is a 32-bit Linux program. A kernel without 32-bit
# support cannot start it at all, and under qemu's user-mode emulator
# (registered for 32-bit x86 where the kernel lacks it) Wine cannot map the
# host's fixed code region at 0x400000: both go through the guest.
mode="${TG_WINE_MODE:-auto}"
if [ "$mode" = auto ]; then
  if [ -r /proc/sys/fs/binfmt_misc/qemu-i386 ] && grep -qx enabled /proc/sys/fs/binfmt_misc/qemu-i386; then
    mode=guest
    log "32-bit programs run only under qemu's user-mode emulator here: using the 32-bit test guest"
  elif /usr/lib/wine/wine --version >/dev/null 2>&1; then
    mode=native
  else
    mode=guest
    log "this kernel cannot run 32-bit programs ($(/usr/lib/wine/wine --version 2>&1 | tail -1)): using the 32-bit test guest"
  fi
fi

work="$(mktemp -d)"
prefix=""
cleanup() {
  [ -n "$prefix" ] && { WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true; rm -rf "$prefix"; }
  rm -rf "$work"
}
trap cleanup EXIT
cp "$DLL" "$HOST" "$work/"

# The same harness on both routes. The host holds 0x400000-0x4CA000 for the
# game's code region, which Wine must leave free at start-up.
cat > "$work/run.sh" <<'INNER'
cd "$(dirname "$0")"
export WINEPRELOADRESERVE=400000-4ca000
wine host.exe > exports.log 2>&1; echo $? > exports.rc
wine host.exe quickpatch 4826 > quickpatch.log 2>&1; echo $? > quickpatch.rc
INNER

case "$mode" in
  native)
    log "running the test host under Wine here (first prefix creation takes a while)"
    prefix="$(mktemp -d)"
    WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
      timeout -k 10 900 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/run.sh"
    ;;
  guest)
    [ "$(id -u)" -eq 0 ] || [ -f "$(win32vm_image_dir)/ready" ] ||
      unavailable "the 32-bit test guest is not built yet and building it needs root"
    for tool in qemu-system-x86_64 mmdebstrap mke2fs; do
      command -v "$tool" >/dev/null || unavailable "the 32-bit test guest needs $tool (${WIN32VM_HOST_PACKAGES[*]})"
    done
    log "running the test host under Wine in the 32-bit test guest"
    if ! bash "$ROOT/tools/win32vm/build-image.sh" >/dev/null; then
      unavailable "the 32-bit test guest image could not be built"
    fi
    bash "$ROOT/tools/win32vm/run-in-guest.sh" "$work" run.sh
    guest_status=$?
    if [ "$guest_status" -ne 0 ]; then
      fail "the guest run ended with $guest_status"
      tail -20 "$work/guest-console.log" 2>/dev/null
    fi
    ;;
  *)
    fail "unknown TG_WINE_MODE $mode (native or guest)"
    finish
    ;;
esac

for run in "${HOST_RUNS[@]}"; do
  log "host run: $run"
  [ -f "$work/$run.log" ] && grep -E '^(ok|FAIL) ' "$work/$run.log"
  summary="$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$work/$run.log" 2>/dev/null | tail -1)"
  rc="$(cat "$work/$run.rc" 2>/dev/null || echo none)"
  if [ -z "$summary" ]; then
    fail "host run $run ended without a summary (exit $rc)"
    [ -f "$work/$run.log" ] && tail -20 "$work/$run.log"
    continue
  fi
  passed=$((passed + ${summary%% passed*}))
  run_failed="${summary#*passed, }"
  failed=$((failed + ${run_failed%% failed*}))
  if [ "$rc" != 0 ] && [ "${run_failed%% failed*}" -eq 0 ]; then
    fail "host run $run exited with $rc"
  fi
done
finish
