#!/usr/bin/env bash
# Usage: tools/win32vm/run-exe.sh [--shot SECONDS] [--env NAME=VALUE]... [--out DIR] PROGRAM.exe [ARGS...]
#
# Runs one 32-bit Windows program under Wine in the test guest (./dev win32).
# The program's folder is copied to OUT/app (so its DLLs and data come along)
# and the program starts there. With --shot it runs for SECONDS, then the
# guest's screen is saved as OUT/screenshot.png and the program is ended.
# OUT (a new temporary folder unless --out is given) keeps the program's
# output (guest.log), its exit code (guest.rc) and whatever it wrote in app/.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

shot=""
out=""
envs=()
while [ $# -gt 0 ]; do
  case "$1" in
    --shot) shot=$2; shift 2 ;;
    --env) envs+=("$2"); shift 2 ;;
    --out) out=$2; shift 2 ;;
    *) break ;;
  esac
done
if [ $# -lt 1 ] || [ ! -f "$1" ]; then
  echo "usage: $0 [--shot SECONDS] [--env NAME=VALUE]... [--out DIR] PROGRAM.exe [ARGS...]" >&2
  exit 2
fi
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
shift
[ -n "$out" ] || out="$(mktemp -d /tmp/tg-win32.XXXXXX)"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
rm -rf "$out/app"
cp -a "$(dirname "$program")/." "$out/app/"

{
  echo 'cd "$SHARE/app" || exit 1'
  for e in "${envs[@]}"; do printf 'export %q\n' "$e"; done
  printf 'set -- %s\n' "$(printf '%q ' "$(basename "$program")" "$@")"
  if [ -n "$shot" ]; then
    echo '/usr/lib/wine/wine "$@" &'
    echo 'pid=$!'
    printf 'sleep %q\n' "$shot"
    echo 'import -window root "$SHARE/screenshot.png" && echo "screenshot: screenshot.png"'
    echo 'if kill -0 "$pid" 2>/dev/null; then echo "ending the program after the screenshot"; wineserver -k; fi'
    echo 'wait "$pid"'
  else
    echo '/usr/lib/wine/wine "$@"'
  fi
} > "$out/run.sh"

bash "$here/run-in-guest.sh" "$out" run.sh
status=$?
echo "== guest: results in $out (exit $status)" >&2
exit $status
