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
# quit entry. Then the same at 150 % display scaling (Wine's DPI set to
# 144): the window's size, its picture against the native build's at 1.5x,
# its sharpness against a stretch of the 100 % picture, and clicks at the
# scaled positions. With the menu, a run in between loses the render
# device's textures (a stand-in SDL2.dll, LostTextures.c, wipes them all and
# posts a device reset): the frame after it must match the frame before
# below the drifting mist, the English menu after it the first run's, and no
# lost texture may be used again. With the menu data, tg-launcher.exe
# --watch runs on a copy of the package whose data the driver edits while it
# runs (a scene moved, a broken file with the problem panel, mended back to
# the first picture), and watch-check.exe checks the folder watch and child
# processes behind it. Before all of it, platform-checks.exe checks the rest
# of the platform layer's Windows side. The ok/FAIL lines end up in
# OUT/checks.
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
platform_check="$BUILD/launcher_game_stub/watch-check.exe"
layer_checks="$BUILD/platform_checks/platform-checks.exe"
losing_sdl="$BUILD/launcher_game_stub/lost-textures/SDL2.dll"
for program in "$driver" "$stub" "$platform_check" "$layer_checks" "$losing_sdl"; do
  [ -f "$program" ] || { log "missing $program"; exit 1; }
done

# The data decides the checks: values of the main configuration.
config="$APP/resources/config/main.config"
value() { sed -n "s/^[[:space:]]*$1[[:space:]]*=[[:space:]]*//p" "$config" | tr -d '\r' | head -1; }
act="$(value 'Starting Act')"
read -r red green blue _ <<<"$(value 'Background Color')"

# ini_get FILE SECTION KEY: one value of a data file.
ini_get() {
  awk -v section="$2" -v key="$3" '
    /^[[:space:]]*[;#]/ { next }
    /^[[:space:]]*\[/ { s = $0; gsub(/^[[:space:]]*\[|\][[:space:]]*\r?$/, "", s); next }
    s == section { line = $0; sub(/\r$/, "", line)
      if (match(line, "^[[:space:]]*" key "[[:space:]]*=")) { v = substr(line, RLENGTH + 1); gsub(/^[[:space:]]+|[[:space:]]+$/, "", v); print v; exit } }' "$1"
}
# ini_section_where FILE KEY PATTERN: the first section whose KEY matches.
ini_section_where() {
  awk -v key="$2" -v pattern="$3" '
    /^[[:space:]]*[;#]/ { next }
    /^[[:space:]]*\[/ { s = $0; gsub(/^[[:space:]]*\[|\][[:space:]]*\r?$/, "", s); next }
    { line = $0; sub(/\r$/, "", line)
      if (match(line, "^[[:space:]]*" key "[[:space:]]*=")) { v = substr(line, RLENGTH + 1); gsub(/^[[:space:]]+/, "", v)
        if (v ~ pattern) { print s; exit } } }' "$1"
}

# The menu checks, from the data: the launcher scenes of the act by
# language, the placed buttons that send MENU1, MENU5 and the switch to
# English, their positions turned into window pixels (letterbox scaling).
menu_steps() {
  local data="$APP/resources" section file hun="" eng="" sections
  sections="$(grep -o '^[[:space:]]*\[[^]]*\]' "$data/$act" | tr -d '[] \t')"
  for section in $sections; do
    [ "$(ini_get "$data/$act" "$section" sceneType)" = LauncherScene ] || continue
    file="$data/$(ini_get "$data/$act" "$section" filename)"
    case "$(ini_get "$file" Config language)" in
      HUN) hun=$file ;;
      ENG) eng=$file ;;
    esac
  done
  [ -n "$hun" ] && [ -n "$eng" ] || { log "the act has no Hungarian and English LauncherScene"; return 1; }
  # The prototype that switches to English, from the Hungarian menu's object files.
  local switch="" objects
  for objects in $(ini_get "$hun" Config objectFiles | tr ',' ' '); do
    switch="$(ini_section_where "$data/$objects" sceneMessageData '^SWITCH_TO_ENG')"
    [ -n "$switch" ] && break
  done
  local game missing quit language
  game="$(ini_section_where "$hun" sceneMessageData '^MENU1[[:space:]]*,')"
  # The second game is not in the package: its start is told in a dialog.
  missing="$(ini_section_where "$hun" sceneMessageData '^MENU2[[:space:]]*,')"
  language="$(ini_section_where "$hun" objectName "^$switch\$")"
  quit="$(ini_section_where "$eng" sceneMessageData '^MENU5[[:space:]]*,')"
  [ -n "$game" ] && [ -n "$missing" ] && [ -n "$switch" ] && [ -n "$language" ] && [ -n "$quit" ] ||
    { log "menu entries not found (game \"$game\", missing game \"$missing\", switch \"$switch\" at \"$language\", quit \"$quit\")"; return 1; }
  local sw sh lw lh
  read -r sw sh <<<"$(value 'Screen Size' | tr ',' ' ')"
  read -r lw lh <<<"$(value 'Logical Size' | tr ',' ' ')"
  # A point 20 logical pixels inside a button's top-left corner, in window
  # pixels of a window shown at display scale $3.
  at() {
    local x y
    read -r x y <<<"$(ini_get "$1" "$2" position | tr ',' ' ')"
    awk -v x="${x%.*}" -v y="${y%.*}" -v sw="$sw" -v sh="$sh" -v lw="$lw" -v lh="$lh" -v box="$(value Letterbox)" -v k="$3" 'BEGIN {
      sx = sw / lw; sy = sh / lh; ox = 0; oy = 0
      if (box == "yes") { s = sx < sy ? sx : sy; ox = (sw - lw * s) / 2; oy = (sh - lh * s) / 2; sx = s; sy = s }
      printf "%d %d\n", k * (ox + (x + 20) * sx), k * (oy + (y + 20) * sy) }'
  }
  # A logical point in window pixels, the same way.
  point() {
    awk -v x="$1" -v y="$2" -v sw="$sw" -v sh="$sh" -v lw="$lw" -v lh="$lh" -v box="$(value Letterbox)" -v k="$3" 'BEGIN {
      sx = sw / lw; sy = sh / lh; ox = 0; oy = 0
      if (box == "yes") { s = sx < sy ? sx : sy; ox = (sw - lw * s) / 2; oy = (sh - lh * s) / 2; sx = s; sy = s }
      printf "%d %d\n", k * (ox + x * sx), k * (oy + y * sy) }'
  }
  local gx gy mx my rx ry lx ly qx qy
  read -r gx gy <<<"$(at "$hun" "$game" 1)"
  read -r mx my <<<"$(at "$hun" "$missing" 1)"
  # The failure dialog's gold rim, at the top edge of its frame.
  read -r rx ry <<<"$(point 480 165 1)"
  read -r lx ly <<<"$(at "$hun" "$language" 1)"
  read -r qx qy <<<"$(at "$eng" "$quit" 1)"
  log "menu: first game at $gx,$gy, English switch at $lx,$ly, English quit at $qx,$qy (window pixels)"
  # The pointer where no button is: the guest's pointer may rest on the
  # window as it opens, and the entry under it would show the hover look.
  steps+=(move 10 10 sleep 2000 shot hungarian)
  if [ -f "$OUT/share/native-start.bmp" ]; then
    steps+=(load native ../native-start.bmp same hungarian native 2)
  fi
  steps+=(click "$gx" "$gy" file TavikGame/started.txt 90
    click "$mx" "$my" sleep 3000 pixel "$rx" "$ry" 255 208 110 60 key escape move 10 10 sleep 2000 shot after-dialog
    samefrom hungarian after-dialog 256 0.5
    click "$lx" "$ly" sleep 3000 shot english differ hungarian english 1
    click "$qx" "$qy" exits 60 contains language.config ENG)
  # At 150 %: the language saved above is taken back first (run.sh), so the
  # Hungarian menu opens again.
  read -r lx ly <<<"$(at "$hun" "$language" 1.5)"
  read -r qx qy <<<"$(at "$eng" "$quit" 1.5)"
  dpi_steps+=(size "$scaled_w" "$scaled_h" move 15 15 sleep 2000 shot hungarian-150 load hungarian hungarian.bmp)
  if [ -f "$OUT/share/native-start-150.bmp" ]; then
    # The drifting mist alone differs in up to 2 % of the pixels at this
    # size; the sharpness check is what tells a stretched frame.
    dpi_steps+=(load native-150 ../native-start-150.bmp same hungarian-150 native-150 3
      sharp hungarian-150 native-150 hungarian)
  fi
  dpi_steps+=(click "$lx" "$ly" sleep 3000 shot english-150 differ hungarian-150 english-150 1
    click "$qx" "$qy" exits 60 contains language.config ENG)
  # The device loss, at 100 % in Hungarian again. The mist above row 256
  # drifts on; everything below it must be as it was, to the pixel.
  local mist=256
  read -r lx ly <<<"$(at "$hun" "$language" 1)"
  # A frame that kept lost pictures differed in more than half its pixels.
  # Then the user logs off: the language is saved before the system ends
  # the program.
  lost_steps+=(sleep 2000 shot before-loss touch lose-textures file textures-lost.txt 30 sleep 3000 shot after-loss
    samefrom before-loss after-loss "$mist" 0 same before-loss after-loss 10 contains textures-lost.txt "used 0, alive 0"
    click "$lx" "$ly" sleep 3000 shot english-after-loss load english english.bmp samefrom english english-after-loss "$mist" 0
    endsession contains language.config ENG)
  watch_menu_steps "$hun"
}

# --watch on a copy of the package (run.sh makes it): the mist stands
# still so that pictures compare, the Hungarian menu's title moves, then
# names an object that is not there (the panel: its red edge at the top
# left), and both edits are taken back (the first picture again). Each
# check waits for the window after its save; under the emulator the check
# of the data, a process of its own, takes seconds.
watch_menu_steps() {
  local hun="resources/${1#"$APP/resources/"}" title position
  title="$(ini_get "$1" title objectName)"
  position="$(ini_get "$1" title position)"
  [ -n "$title" ] && [ -n "$position" ] || { log "the Hungarian menu has no title to move"; return 1; }
  local x y
  read -r x y <<<"$(tr ',' ' ' <<<"$position")"
  local moved="position = $x, $((y + 46))"
  watch_steps+=(save resources/launcher/sky.scene "velocity = -10, 0" "velocity = 0, 0"
    start --watch sleep 3000 shot watch-start
    save "$hun" "position = $position" "$moved" after-save 120 differ watch-start 0.5
    save "$hun" "objectName = $title" "objectName = ${title}Missing" after-save 120 pixel 9 20 210 48 48 40
    save "$hun" "objectName = ${title}Missing" "objectName = $title" save "$hun" "$moved" "position = $position"
    after-save 120 same watch-start 0.2 close)
}

rm -rf "$OUT"
mkdir -p "$OUT/share"
cp -r "$APP" "$OUT/share/app"
mkdir -p "$OUT/share/app/TavikGame"
cp "$stub" "$OUT/share/app/TavikGame/TavikGame.EXE"
cp "$driver" "$OUT/share/launcher-driver.exe"
mkdir -p "$OUT/share/lost-textures"
cp "$losing_sdl" "$OUT/share/lost-textures/SDL2.dll"

# The first picture as the native build draws it, for comparison (the
# Hungarian menu when the data has one), with SDL's software renderer as in
# the guest, so that scaled sprites are filtered the same way.
# A reference that could not be made is a failed check, not a comparison
# left out (one went missing once on a loaded machine, and nothing said
# so). One more try first, and the reason is shown.
host_checks=()
native_shot() {  # OUT_BMP SCREEN [TG_DISPLAY_SCALE]
  local out=$1 screen=$2 scale=${3:-} try
  for try in 1 2; do
    env SDL_RENDER_DRIVER=software ${scale:+TG_DISPLAY_SCALE=$scale} xvfb-run -a -s "-screen 0 ${screen}x24" \
      python3 "$ROOT/tools/native-launcher-shot.py" "$OUT/native/tg-launcher" "$OUT/native" "$out" 2>&1 |
      sed 's/^/native shot: /' | tail -8
    [ -s "$out" ] && return 0
    log "no native reference picture $(basename "$out") (try $try)"
  done
  host_checks+=("FAIL native reference picture $(basename "$out") could not be made")
}
native="$ROOT/build/default/launcher/tg-launcher"
if [ -x "$native" ] && command -v python3 >/dev/null && command -v xvfb-run >/dev/null; then
  mkdir -p "$OUT/native"
  ln -s "$APP/resources" "$OUT/native/resources"
  cp "$native" "$OUT/native/"
  native_shot "$OUT/share/native-start.bmp" 1280x1024
  # The same at 1.5 times, drawn at that size: the reference for 150 %.
  native_shot "$OUT/share/native-start-150.bmp" 1920x1200 1.5
fi

# At 150 % the window opens 1.5 times its configured size.
read -r screen_w screen_h <<<"$(value 'Screen Size' | tr ',' ' ')"
scaled_w=$(( (${screen_w:-0} * 3 + 1) / 2 ))
scaled_h=$(( (${screen_h:-0} * 3 + 1) / 2 ))
steps=(start)
dpi_steps=(start)
watch_steps=()
lost_steps=(start)
if [ -z "$act" ] || [ ! -f "$APP/resources/$act" ]; then
  log "no launcher menu in the data (starting act \"$act\"): start-up, drawing and WM_CLOSE only"
  # With no act the whole frame is the background colour; the centre lies
  # inside the drawn area with or without letterbox bars.
  steps+=(shot first-frame centre "${red:-0}" "${green:-0}" "${blue:-0}" 3)
  if [ -f "$OUT/share/native-start.bmp" ]; then
    steps+=(load native ../native-start.bmp same first-frame native 2)
  fi
  steps+=(close)
  dpi_steps+=(size "$scaled_w" "$scaled_h" centre "${red:-0}" "${green:-0}" "${blue:-0}" 3 close)
else
  log "launcher menu data found (starting act $act)"
  menu_steps || exit 1
fi
printf '%s\n' "${steps[@]}" > "$OUT/share/steps"
printf '%s\n' "${dpi_steps[@]}" > "$OUT/share/steps-150"
printf '%s\n' "${watch_steps[@]}" > "$OUT/share/steps-watch"
cp "$platform_check" "$OUT/share/watch-check.exe"
cp "$layer_checks" "$OUT/share/platform-checks.exe"
if [ "${#lost_steps[@]}" -gt 1 ]; then printf '%s\n' "${lost_steps[@]}" > "$OUT/share/steps-lost"; fi

cat > "$OUT/share/run.sh" <<'GUEST'
#!/usr/bin/env bash
# Runs the driver in the package folder with the steps of the steps file,
# then again at 150 % display scaling with the steps of steps-150.
cd "$SHARE/app" || exit 1
wine="${WINE:-/usr/lib/wine/wine}"
# The launcher's own log goes to logs/ for the diagnostics below.
export TG_LOG_TO_FILE=1
# The guest's Wine has no OpenGL under Xvfb, so no accelerated renderer can
# be made; SDL's own software renderer draws through GDI instead.
export SDL_RENDER_DRIVER=software
# The platform layer's Windows side, beside the SDL DLLs it loads.
echo "platform layer:"
cp "$SHARE/platform-checks.exe" . && "$wine" ./platform-checks.exe
rcp=$?
rm -f platform-checks.exe
saved_language=""
[ -f language.config ] && saved_language="$(cat language.config)"
mapfile -t steps < "$SHARE/steps"
"$wine" "$SHARE/launcher-driver.exe" "${steps[@]}"
rc=$?
echo "launcher log:"
cat logs/*.log 2>/dev/null | grep -E 'Renderer|Output scale|!E!|!W!' | head -20
rm -rf logs

# The render device loses its textures: the stand-in SDL2.dll goes in front
# of the real one for this run.
restore_language() {
  if [ -n "$saved_language" ]; then printf '%s' "$saved_language" > language.config; else rm -f language.config; fi
}
rclost=0
if [ -f "$SHARE/steps-lost" ]; then
  restore_language
  mv SDL2.dll SDL2_real.dll && cp "$SHARE/lost-textures/SDL2.dll" SDL2.dll
  mapfile -t steps < "$SHARE/steps-lost"
  echo "after a lost render device:"
  "$wine" "$SHARE/launcher-driver.exe" "${steps[@]}"
  rclost=$?
  echo "launcher log:"
  cat logs/*.log 2>/dev/null | grep -E 'reset|remade|made again|!E!|!W!' | head -20
  rm -rf logs
  rm -f SDL2.dll && mv SDL2_real.dll SDL2.dll
fi

# --watch on a copy of the package that starts in Hungarian, and the
# platform layer behind it, beside the SDL DLLs.
rm -rf "$SHARE/app-watch"
cp -r "$SHARE/app" "$SHARE/app-watch"
cp "$SHARE/watch-check.exe" "$SHARE/app-watch/"
(
  cd "$SHARE/app-watch" || exit 1
  rm -f language.config
  mapfile -t steps < "$SHARE/steps-watch"
  status=0
  if [ "${#steps[@]}" -gt 0 ]; then
    echo "with --watch:"
    "$wine" "$SHARE/launcher-driver.exe" "${steps[@]}" || status=1
    echo "launcher log:"
    cat logs/*.log 2>/dev/null | grep -E 'LiveReload|reload|!E!' | head -20
  fi
  echo "watch platform layer:"
  "$wine" ./watch-check.exe || status=1
  exit $status
)
rcw=$?
[ "$rc" -eq 0 ] && rc=$rcw

# 150 %: Wine's DPI is 144 for every program started from now on, and the
# language the first run saved is taken back.
restore_language
"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 ||
  echo "FAIL setting Wine's DPI to 144"
mapfile -t steps < "$SHARE/steps-150"
echo "at 150 % display scaling:"
"$wine" "$SHARE/launcher-driver.exe" "${steps[@]}"
rc150=$?
echo "launcher log:"
cat logs/*.log 2>/dev/null | grep -E 'Renderer|Output scale|!E!|!W!' | head -20
[ "$rc" -eq 0 ] && rc=$rclost
[ "$rc" -eq 0 ] && rc=$rc150
[ "$rc" -eq 0 ] && rc=$rcp
exit $rc
GUEST

runner="$ROOT/tools/win32vm/run-in-guest.sh"
if [ -x "$runner" ] || [ -f "$runner" ]; then
  log "running in the 32-bit test guest"
  TG_GUEST_SCREEN=1920x1200 bash "$runner" "$OUT/share" run.sh > "$OUT/run.log" 2>&1
  rc=$?
  cp "$OUT/share/guest.log" "$OUT/driver.log" 2>/dev/null
  [ "$rc" -eq 125 ] && { log "the test guest could not start; run skipped"; tail -5 "$OUT/run.log"; exit 2; }
elif /usr/lib/wine/wine --version >/dev/null 2>&1; then
  log "running under this machine's Wine"
  prefix="$(mktemp -d)"
  SHARE="$OUT/share" WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    timeout -k 10 600 xvfb-run -a -s "-screen 0 1920x1200x24" bash "$OUT/share/run.sh" > "$OUT/driver.log" 2>&1
  rc=$?
  WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1
  rm -rf "$prefix"
else
  log "no way to run 32-bit Windows programs here (no test guest, and this kernel cannot run Wine's loader); run skipped"
  exit 2
fi

# Windows programs end their lines with CR LF.
[ -f "$OUT/driver.log" ] && sed -i 's/\r$//' "$OUT/driver.log"
grep -E '^(ok|FAIL|figure:) |^at 150|^with --watch|^watch platform|^platform layer|^after a lost' "$OUT/driver.log" 2>/dev/null
grep -E '^(ok|FAIL) ' "$OUT/driver.log" > "$OUT/checks" 2>/dev/null
if [ "${#host_checks[@]}" -gt 0 ]; then
  printf '%s\n' "${host_checks[@]}" | tee -a "$OUT/checks"
  exit 1
fi
for shot in "$OUT/share/app"/*.bmp "$OUT/share/app-watch"/watch-*.bmp; do
  [ -f "$shot" ] && cp "$shot" "$OUT/"
done
# Every run ends without a failure: the platform layer, at 100 %, the lost
# device and --watch (menu data only), the watch platform layer, and at
# 150 %.
runs=4
[ -s "$OUT/share/steps-watch" ] && runs=$((runs + 1))
[ -f "$OUT/share/steps-lost" ] && runs=$((runs + 1))
if [ "$(grep -Ec '^[0-9]+ passed, 0 failed$' "$OUT/driver.log" 2>/dev/null)" != "$runs" ]; then
  log "driver run failed (exit $rc); its output:"
  tail -20 "$OUT/driver.log" 2>/dev/null
  tail -20 "$OUT/run.log" 2>/dev/null
  exit 1
fi
exit 0
