#!/usr/bin/env bash
# Builds oriel_rt.dll and its test host with mingw-w64 (i686), checks the
# DLL's export table, then runs the host under Wine inside Xvfb: once for the
# exports, once for the ways the dialogs and the game window can end under
# each other, and once with the quick-patch helper's command-line token.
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
# Every export with its ordinal and the bytes of arguments it must pop
# (stdcall: 4 per 32-bit parameter), written down from the parameter lists.
EXPORTS=(
  MarloInitialize:1:4            # reason
  DataInitialized:2:0
  StartupFullscreenDecision:3:4  # word
  CustomGameWndProc:4:20         # previous procedure, window, message, wParam, lParam
  F5Handler:5:0
  CustomStretchBlt:6:44          # the eleven arguments of StretchBlt
  GetFullscreenRect:7:4          # RECT*
  SetMoviePosition:8:16          # frame, movie, callback, target
  ATBHandlerMain:9:8             # value, amount
  HandleNameRepl:10:16           # count, identifier, text, host string
  RegisterHostItems:11:4         # table
)
HOST_RUNS=(exports endings quickpatch)

CHECK_NAME="oriel"
source "$ROOT/tools/check-lib.sh"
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
# "[  3] Name": the index into the address table, which is the ordinal - 1.
named="$(printf '%s\n' "$table" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' |
  sed -n 's/^[[:space:]]*\[ *\([0-9]*\)\] \(.*\)$/\1 \2/p')"
names="$(printf '%s\n' "$named" | awk '{print $2}')"
# "[  3] +base[   4] 42d0 Export RVA": ordinal and address of each entry.
rvas="$(printf '%s\n' "$table" | sed -n 's/^[[:space:]]*\[ *[0-9]*\] +base\[ *\([0-9]*\)\] \([0-9a-f]*\) Export RVA.*/\1 \2/p')"
image_base="$(printf '%s\n' "$table" | awk '$1 == "ImageBase" {print $2}')"
disassembly="$(mktemp)"
i686-w64-mingw32-objdump -d --no-show-raw-insn "$DLL" > "$disassembly"
expected_names=()
for entry in "${EXPORTS[@]}"; do
  IFS=: read -r name ordinal stack <<<"$entry"
  expected_names+=("$name")
  index="$(printf '%s\n' "$named" | awk -v n="$name" '$2 == n {print $1}')"
  if [ -z "$index" ]; then
    fail "export $name missing"
    continue
  fi
  if [ "$((index + 1))" -eq "$ordinal" ]; then pass "export $name at ordinal $ordinal"; else fail "export $name at ordinal $((index + 1)), expected $ordinal"; fi
  # Static calling-convention check: every return of the exported code must
  # pop exactly the argument bytes ("ret $0x14"; a bare "ret" for none).
  rva="$(printf '%s\n' "$rvas" | awk -v o="$ordinal" '$1 == o {print $2}')"
  address="$(printf '%08x' "$((0x$image_base + 0x$rva))")"
  rets="$(awk -v a="$address" '
    $0 ~ "^" a " <" {inside = 1; next}
    /^[0-9a-f]+ <.*>:$/ {inside = 0}
    inside && $2 == "ret" {print ($3 == "" ? "0x0" : substr($3, 2))}' "$disassembly" |
    while read -r bytes; do echo $((bytes)); done | sort -u | tr '\n' ' ')"
  if [ -z "$rets" ]; then
    fail "export $name: no return found at $address"
  elif [ "$rets" = "$stack " ]; then
    pass "export $name returns with ret $stack"
  else
    fail "export $name returns with ret ${rets% }, expected $stack (its parameter list)"
  fi
done
rm -f "$disassembly"
extra="$(printf '%s\n' "$names" | grep -vxF -f <(printf '%s\n' "${expected_names[@]}") | tr '\n' ' ')"
if [ -n "$extra" ]; then fail "exports beyond the host's entry points: $extra"; else pass "no other exports"; fi
if printf '%s\n' "$names" | grep -q '@'; then fail "decorated export names: $(printf '%s\n' "$names" | grep '@' | tr '\n' ' ')"; else pass "no decorated export names"; fi
imports="$(printf '%s\n' "$table" | awk '/DLL Name:/ {print tolower($3)}' | sort -u | tr '\n' ' ')"
if printf '%s\n' "$imports" | tr ' ' '\n' | grep -v -E '^(kernel32|user32|gdi32|advapi32|comctl32|ole32|winmm|msvcrt)\.dll$' | grep -q .; then
  fail "imports beyond system libraries: $imports"
else
  pass "imports only system libraries ($imports)"
fi

# The dialogs as compiled: UTF-8 source texts must arrive as UTF-16, in
# Chinese (Taiwan), with the font size field -12 (0xFFF4).
resources="$(find "$ROOT/build/win32/runtime_ext/win32" -name 'oriel_rt.rc.res' | head -1)"
compiled="$(i686-w64-mingw32-windres -J coff -i "$resources" -O rc 2>/dev/null)"
for expected in 'LANGUAGE 4, 1' \
  '1000 DIALOGEX 10, 10, 270, 228' 'CAPTION L"\x904a\x6232\x9078\x9805\x8a2d\x5b9a"' \
  '1100 DIALOGEX 10, 10, 150, 72' 'CAPTION L"\x97f3\x91cf"' \
  'CONTROL L"\x8abf\x6574\x97f3\x91cf(&V)...", 1022, "BUTTON", 0x50010000, 201, 180, 63, 15' \
  'CONTROL "", 1102, "MSCTLS_TRACKBAR32", 0x50010501, 12, 18, 126, 18'; do
  if printf '%s\n' "$compiled" | grep -qF "$expected"; then pass "resources: $expected"; else fail "resources: $expected missing"; fi
done
fonts="$(printf '%s\n' "$compiled" | grep -c 'FONT 65524, "Verdana"')"
if [ "$fonts" -eq 2 ]; then pass "resources: both dialogs in Verdana, size field -12"; else fail "resources: $fonts dialogs in Verdana -12, expected 2"; fi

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
# The runtime is made for Chinese (Taiwan) Windows: its menu entry is Big5
# and its dialogs take the system's Big5 font. In the guest the host runs in
# that locale; a native run keeps the user's own.
if [ -n "${SHARE:-}" ]; then
  export LANG=zh_TW.UTF-8
fi
# An ALSA default device that discards its output gives Wine an audio
# endpoint on a machine without a sound card, so the volume dialog's session
# path runs for real. It goes into a home folder of the run's own (the
# guest's disk is thrown away at power-off; a native run leaves the user's
# home alone).
export HOME="$PWD/home"
mkdir -p "$HOME"
printf 'pcm.!default { type null }\n' > "$HOME/.asoundrc"
wine host.exe > exports.log 2>&1; echo $? > exports.rc
wine host.exe endings > endings.log 2>&1; echo $? > endings.rc
wine host.exe quickpatch 4826 > quickpatch.log 2>&1; echo $? > quickpatch.rc
INNER

case "$mode" in
  native)
    log "running the test host under Wine here (first prefix creation takes a while)"
    prefix="$(mktemp -d)"
    WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
      timeout -k 10 1200 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/run.sh"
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
    # The three host runs in one boot.
    TG_GUEST_TIMEOUT="${TG_GUEST_TIMEOUT:-1500}" bash "$ROOT/tools/win32vm/run-in-guest.sh" "$work" run.sh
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
  # The host prints through the C runtime in text mode: lines end in CR LF.
  [ -f "$work/$run.log" ] && sed -i 's/\r$//' "$work/$run.log"
  [ -f "$work/$run.log" ] && grep -E '^(ok|FAIL|note:) ' "$work/$run.log"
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
