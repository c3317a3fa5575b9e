#!/usr/bin/env bash
# Usage: tools/windows-launcher-run.sh BUILD APP OUT
#
# Runs tg-launcher.exe from the unpacked package folder APP under Wine and
# Xvfb, driven by launcher-driver.exe from the win32 build folder BUILD: in
# the 32-bit test guest (tools/win32vm) where this kernel runs no 32-bit
# programs, else with this machine's Wine. The stand-in game program goes to
# TavikGame/TavikGame.EXE. Which checks run depends on the data in
# APP/resources: with no starting act, the launcher must open its window,
# draw the background colour and end with 0 on WM_CLOSE; with the launcher
# menu, also the Hungarian menu, the first game, the English switch and the
# quit entry. The driver's ok/FAIL lines end up in OUT/checks.
# Exit code: 0 all passed, 1 a failure, 2 nothing could run here (skipped).
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ $# -ne 3 ]; then
  echo "usage: $0 BUILD APP OUT" >&2
  exit 2
fi
BUILD=$1
APP=$2
OUT=$3
log() { printf '== windows launcher run: %s\n' "$*"; }

driver="$BUILD/launcher_game_stub/launcher-driver.exe"
stub="$BUILD/launcher_game_stub/TavikGame.exe"
for program in "$driver" "$stub"; do
  [ -f "$program" ] || { log "missing $program"; exit 1; }
done

# The data decides the checks: values of the main configuration.
config="$APP/resources/config/main.config"
value() { sed -n "s/^[[:space:]]*$1[[:space:]]*=[[:space:]]*//p" "$config" | tr -d '\r' | head -1; }
act="$(value 'Starting Act')"
read -r red green blue _ <<<"$(value 'Background Color')"

rm -rf "$OUT"
mkdir -p "$OUT/share"
cp -r "$APP" "$OUT/share/app"
mkdir -p "$OUT/share/app/TavikGame"
cp "$stub" "$OUT/share/app/TavikGame/TavikGame.EXE"
cp "$driver" "$OUT/share/launcher-driver.exe"

steps=(start)
if [ -z "$act" ] || [ ! -f "$APP/resources/$act" ]; then
  log "no launcher menu in the data (starting act \"$act\"): start-up, drawing and WM_CLOSE only"
  # With no act the whole frame is the background colour; the centre lies
  # inside the drawn area with or without letterbox bars.
  steps+=(shot first-frame centre "${red:-0}" "${green:-0}" "${blue:-0}" 3 close contains language.config HUN)
else
  log "launcher menu data found (starting act $act)"
  # shellcheck source=tools/windows-launcher-menu-steps.sh
  source "$ROOT/tools/windows-launcher-menu-steps.sh"
  menu_steps
fi
printf '%s\n' "${steps[@]}" > "$OUT/share/steps"

cat > "$OUT/share/run.sh" <<'GUEST'
#!/usr/bin/env bash
# Runs the driver in the package folder with the steps of the steps file.
cd "$SHARE/app" || exit 1
mapfile -t steps < "$SHARE/steps"
"${WINE:-/usr/lib/wine/wine}" "$SHARE/launcher-driver.exe" "${steps[@]}"
GUEST

runner="$ROOT/tools/win32vm/run-in-guest.sh"
if [ -x "$runner" ] || [ -f "$runner" ]; then
  log "running in the 32-bit test guest"
  bash "$runner" "$OUT/share" run.sh > "$OUT/run.log" 2>&1
  rc=$?
  cp "$OUT/share/guest.log" "$OUT/driver.log" 2>/dev/null
  [ "$rc" -eq 125 ] && { log "the test guest could not start; run skipped"; tail -5 "$OUT/run.log"; exit 2; }
elif /usr/lib/wine/wine --version >/dev/null 2>&1; then
  log "running under this machine's Wine"
  prefix="$(mktemp -d)"
  SHARE="$OUT/share" WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    timeout -k 10 600 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$OUT/share/run.sh" > "$OUT/driver.log" 2>&1
  rc=$?
  WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1
  rm -rf "$prefix"
else
  log "no way to run 32-bit Windows programs here (no test guest, and this kernel cannot run Wine's loader); run skipped"
  exit 2
fi

grep -E '^(ok|FAIL|figure:) ' "$OUT/driver.log" 2>/dev/null
grep -E '^(ok|FAIL) ' "$OUT/driver.log" > "$OUT/checks" 2>/dev/null
for shot in "$OUT/share/app"/*.bmp; do
  [ -f "$shot" ] && cp "$shot" "$OUT/"
done
if ! grep -Eq '^[0-9]+ passed, 0 failed$' "$OUT/driver.log" 2>/dev/null; then
  log "driver run failed (exit $rc); its output:"
  tail -20 "$OUT/driver.log" 2>/dev/null
  tail -20 "$OUT/run.log" 2>/dev/null
  exit 1
fi
exit 0
