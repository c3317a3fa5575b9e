#!/usr/bin/env bash
# Usage: tools/win32vm/run-in-guest.sh SHAREDIR SCRIPT
#
# Boots the 32-bit test guest (building and caching its image the first
# time), runs SCRIPT with bash inside it and powers it off. SHAREDIR is the
# guest's /mnt/share and its working folder; SCRIPT is a path relative to it
# (a script elsewhere is copied in). Inside the guest the script runs as
# root with Xvfb on DISPLAY=:99, a ready Wine prefix (WINEPREFIX=/root/.wine,
# one wineserver kept alive), WINEDEBUG=-all and SHARE=/mnt/share; start
# 32-bit programs with /usr/lib/wine/wine. Every disk write outside the share
# is thrown away at power-off.
#
# Afterwards SHAREDIR holds guest.log (the script's output, also printed
# here), guest.rc (its exit code) and guest-console.log (the guest's serial
# console). Exits with the script's exit code; 124 when the guest ran past
# TG_GUEST_TIMEOUT seconds (default 600), 125 when the script never ran.
# TG_GUEST_SCREEN (WIDTHxHEIGHT, default 1280x1024) sets the size of the
# guest's X screen, for windows that a larger display scaling makes large.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

if [ $# -ne 2 ] || [ ! -d "$1" ]; then
  echo "usage: $0 SHAREDIR SCRIPT" >&2
  exit 2
fi
share="$(cd "$1" && pwd)"
script=$2
if [ "${script#/}" != "$script" ]; then
  case "$script" in
    "$share"/*) script="${script#"$share"/}" ;;
    *)
      [ -f "$script" ] || { echo "no script $script" >&2; exit 2; }
      mkdir -p "$share/.guest"
      cp "$script" "$share/.guest/script.sh"
      script=.guest/script.sh
      ;;
  esac
fi
[ -f "$share/$script" ] || { echo "no script $script in $share" >&2; exit 2; }

image="$(bash "$WIN32VM_DIR/build-image.sh")" || { win32vm_log "the guest image could not be built"; exit 125; }

mkdir -p "$share/.guest"
cp "$WIN32VM_DIR/guest-session.sh" "$share/.guest/session.sh"
printf '%s\n' "$script" > "$share/.guest/script"
screen="${TG_GUEST_SCREEN:-1280x1024}"
case "$screen" in
  [1-9][0-9][0-9]x[1-9][0-9][0-9] | [1-9][0-9][0-9][0-9]x[1-9][0-9][0-9] | [1-9][0-9][0-9][0-9]x[1-9][0-9][0-9][0-9]) ;;
  *) echo "TG_GUEST_SCREEN must be WIDTHxHEIGHT, not \"$screen\"" >&2; exit 2 ;;
esac
printf '%s\n' "$screen" > "$share/.guest/screen"
rm -f "$share/guest.log" "$share/guest.rc" "$share/guest-console.log" "$share/.guest/session.log"

limit="${TG_GUEST_TIMEOUT:-600}"
started=$SECONDS
win32vm_boot "$image" "$share" "$limit" snapshot
boot_status=$?
win32vm_log "boot took $((SECONDS - started))s"

[ -f "$share/guest.log" ] && cat "$share/guest.log"
if [ -f "$share/guest.rc" ]; then
  exit "$(cat "$share/guest.rc")"
fi
if [ "$boot_status" -eq 124 ]; then
  win32vm_log "the guest ran past ${limit}s and was stopped"
  status=124
else
  win32vm_log "the script never finished (qemu exit $boot_status)"
  status=125
fi
cat "$share/.guest/session.log" 2>/dev/null >&2
tail -40 "$share/guest-console.log" >&2 2>/dev/null
exit $status
