#!/bin/sh
# Runs inside the guest as its session (the host copies it into the share
# for every boot). Starts Xvfb on :99 before any Wine process, keeps one
# wineserver alive for the whole session, then runs the one script the host
# named in .guest/script from the share, with its output in guest.log and its
# exit code in guest.rc.
SHARE=/mnt/share
export SHARE
export DISPLAY=:99
export WINEPREFIX=/root/.wine
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=C.UTF-8

uptime_s() { cut -d' ' -f1 /proc/uptime; }
echo "session: start at $(uptime_s)s of guest uptime"

# The host may ask for a larger screen (WIDTHxHEIGHT in .guest/screen).
screen="$(cat "$SHARE/.guest/screen" 2>/dev/null)"
case "$screen" in *[!0-9x]* | "") screen=1280x1024 ;; esac
Xvfb :99 -screen 0 "${screen}x24" -nolisten tcp >/tmp/xvfb.log 2>&1 &
i=0
while [ ! -S /tmp/.X11-unix/X99 ] && [ $i -lt 300 ]; do sleep 0.1; i=$((i + 1)); done
if [ -S /tmp/.X11-unix/X99 ]; then echo "session: Xvfb ready on $DISPLAY ($screen)"; else echo "session: Xvfb did not start"; cat /tmp/xvfb.log; fi

# A ready prefix was made when the image was built; one wineserver for the
# whole session saves its start-up in every program.
# Wine's desktop window comes up with the first window a program makes;
# under emulation that takes long enough for the first program's own
# window to fail, so one small 32-bit program brings it up first.
if [ -d "$WINEPREFIX" ]; then
  wineserver -p
  /usr/lib/wine/wine rundll32.exe user32.dll,GetDesktopWindow >/dev/null 2>&1
  echo "session: Wine desktop up at $(uptime_s)s"
fi

script="$(cat "$SHARE/.guest/script")"
cd "$SHARE" || exit 1
echo "session: running $script at $(uptime_s)s"
bash "$SHARE/$script" </dev/null >"$SHARE/guest.log" 2>&1
rc=$?
echo "$rc" >"$SHARE/guest.rc"
echo "session: $script exited with $rc at $(uptime_s)s"
if [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null; fi
sync
exit "$rc"
