#!/usr/bin/env bash
# Whole-program measurement: the real tg-launcher on the bundled data, each
# run in an X server of its own (Xvfb), with SDL's software renderer and with
# the default one, in three cases: left alone ("idle"), with the pointer
# moving over the menu ("pointer"), and beside two CPU-bound processes
# ("busy"). Beside every run the floor runs the same way: a bare window of the
# same size with the same renderer, presenting at the same rate
# (window_floor). For each it prints percent of one core (the program, and
# its X server, which does the program's drawing work on the screen), resident
# memory, frames per second and the 99th percentile of the frame interval.
#
# Frames are the iterations of the paced loop, read from the record that
# TG_FRAME_TIMES asks for; a frame in which nothing changed and nothing was
# presented still counts.
#
#   bench/whole-program.sh BUILD_DIR      (the bench preset's build folder)
#   TG_BENCH_SECONDS=N                    measure N seconds per run (20)
#   TG_BENCH_RENDERERS="software default" which renderers
#   TG_BENCH_CASES="idle pointer busy"    which cases
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:?usage: whole-program.sh BUILD_DIR}"
BUILD="$(cd "$BUILD" && pwd)"
LAUNCHER="$BUILD/launcher/tg-launcher"
FLOOR="$BUILD/bench/window_floor"
SECONDS_PER_RUN="${TG_BENCH_SECONDS:-20}"
RENDERERS="${TG_BENCH_RENDERERS:-software default}"
CASES="${TG_BENCH_CASES:-idle pointer busy}"
WARM_UP=2   # seconds between the window showing and the measurement

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "whole-program.sh: $tool is missing" >&2; exit 1; }
done
for exe in "$LAUNCHER" "$FLOOR"; do
  [ -x "$exe" ] || { echo "whole-program.sh: $exe is missing (build the bench preset)" >&2; exit 1; }
done

# The window size and the rate come from the bundled main configuration.
config_value() {
  sed -n "s/^[[:space:]]*$1[[:space:]]*=[[:space:]]*//p" "$ROOT/resources/config/main.config" | head -n 1 | tr -d '\r'
}
FPS="$(config_value 'Desired FPS')"
read -r WIDTH HEIGHT <<<"$(config_value 'Screen Size' | tr ',' ' ')"

WORK="$(mktemp -d)"
CHILDREN=()
cleanup() {
  local pid
  for pid in "${CHILDREN[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

TICKS_PER_SECOND="$(getconf CLK_TCK)"
# User plus system CPU of a process and all its threads, in clock ticks.
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
now() { date +%s.%N; }

start_x_server() {
  : >"$WORK/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" 2>"$WORK/xvfb.log" &
  X_PID=$!
  CHILDREN+=("$X_PID")
  local i
  for i in $(seq 100); do
    [ -s "$WORK/display" ] && break
    sleep 0.1
  done
  X_DISPLAY=":$(head -n 1 "$WORK/display")"
  [ "$X_DISPLAY" != ":" ] || { echo "whole-program.sh: Xvfb did not start" >&2; cat "$WORK/xvfb.log" >&2; exit 1; }
}

# Moves the pointer in loops over the whole window, 50 times a second, for
# longer than a run lasts (it is stopped at the end).
start_pointer() {
  local window=$1
  local -a steps
  read -r -a steps <<<"$(awk -v w="$WIDTH" -v h="$HEIGHT" -v n=$(((SECONDS_PER_RUN + 10) * 50)) 'BEGIN {
    for (i = 0; i < n; i++) {
      t = i / 50.0
      x = int(w / 2 + w * 0.45 * sin(t * 1.7)); y = int(h / 2 + h * 0.45 * sin(t * 2.9))
      printf "mousemove --window %s %d %d sleep 0.02 ", "WINDOW", x, y
    }
  }')"
  steps=("${steps[@]/WINDOW/$window}")
  DISPLAY="$X_DISPLAY" xdotool "${steps[@]}" >/dev/null 2>&1 &
  POINTER_PID=$!
  CHILDREN+=("$POINTER_PID")
}

start_busy() {
  BUSY_PIDS=()
  local i
  for i in 1 2; do
    (while :; do :; done) &
    BUSY_PIDS+=("$!")
    CHILDREN+=("$!")
  done
}

# Frames per second and the 99th percentile of the interval (ms) over the
# last SECONDS_PER_RUN seconds of a frame record.
frame_figures() {
  awk -v span="$((SECONDS_PER_RUN * 1000000))" '{ t[NR] = $1 } END {
    if (NR < 2) exit
    for (i = 2; i <= NR; i++) if (t[i - 1] >= t[NR] - span) printf "%.3f\n", (t[i] - t[i - 1]) / 1000.0
  }' "$1" | sort -n | awk -v span="$SECONDS_PER_RUN" '{ v[NR] = $1; sum += $1 } END {
    if (NR == 0) { print "0 0"; exit }
    i = int(NR * 0.99); if (i < 1) i = 1
    printf "%.1f %.2f\n", NR / (sum / 1000.0), v[i]
  }'
}

alive() { [ -e "/proc/$1" ] && ! grep -q '^[^)]*) Z' "/proc/$1/stat" 2>/dev/null; }

# One run of the program or the floor; leaves "cpu% xcpu% rssMB fps p99ms"
# in RESULT.
measure() {
  local renderer=$1 case=$2 subject=$3
  local frames="$WORK/frames.txt"
  rm -f "$frames"
  start_x_server
  local -a env=(DISPLAY="$X_DISPLAY" SDL_AUDIODRIVER=dummy TG_FRAME_TIMES="$frames")
  [ "$renderer" = software ] && env+=(SDL_RENDER_DRIVER=software)
  [ "$case" = busy ] && start_busy
  local -a command=("$LAUNCHER")
  [ "$subject" = floor ] && command=("$FLOOR" "$WIDTH" "$HEIGHT" "$FPS")
  (cd "$ROOT" && exec env "${env[@]}" "${command[@]}") >"$WORK/program.log" 2>&1 &
  local pid=$!
  CHILDREN+=("$pid")

  local window="" i
  for i in $(seq 200); do
    window="$(DISPLAY="$X_DISPLAY" xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)"
    [ -n "$window" ] && break
    alive "$pid" || break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    echo "whole-program.sh: no window from ${command[0]}" >&2
    tail -n 20 "$WORK/program.log" >&2
    exit 1
  fi
  sleep "$WARM_UP"
  [ "$case" = pointer ] && start_pointer "$window"

  local t0 c0 x0 t1 c1 x1 rss
  t0=$(now); c0=$(cpu_ticks "$pid"); x0=$(cpu_ticks "$X_PID")
  sleep "$SECONDS_PER_RUN"
  t1=$(now); c1=$(cpu_ticks "$pid"); x1=$(cpu_ticks "$X_PID")
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")

  [ "$case" = pointer ] && kill "$POINTER_PID" 2>/dev/null
  kill -TERM "$pid"   # SDL turns it into a quit event: the program ends normally
  for i in $(seq 100); do
    alive "$pid" || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ "$case" = busy ]; then
    kill "${BUSY_PIDS[@]}" 2>/dev/null || true
    wait "${BUSY_PIDS[@]}" 2>/dev/null || true
  fi
  kill "$X_PID" 2>/dev/null || true
  wait "$X_PID" 2>/dev/null || true
  [ "$case" = pointer ] && { wait "$POINTER_PID" 2>/dev/null || true; }
  CHILDREN=()  # all ended and reaped: their ids may be reused by others

  local figures
  figures="$(frame_figures "$frames")"
  RESULT=$(awk -v t0="$t0" -v t1="$t1" -v c="$((c1 - c0))" -v x="$((x1 - x0))" -v hz="$TICKS_PER_SECOND" -v rss="$rss" \
    -v figures="$figures" 'BEGIN {
      wall = t1 - t0; split(figures, f, " ")
      printf "%.1f %.1f %.0f %s %s\n", 100 * c / hz / wall, 100 * x / hz / wall, rss / 1024, f[1], f[2]
    }')
}

row() { printf '%-9s %-8s %-9s %7s %7s %7s %7s %9s\n' "$@"; }

echo "whole program: tg-launcher against a bare window (floor), ${SECONDS_PER_RUN} s each, ${WIDTH}x${HEIGHT} at ${FPS} fps"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
row renderer case subject "cpu%" "X cpu%" "RSS MB" fps "p99 ms"
for renderer in $RENDERERS; do
  for case in $CASES; do
    measure "$renderer" "$case" launcher
    read -r pc px pr pf pp <<<"$RESULT"
    measure "$renderer" "$case" floor
    read -r fc fx fr ff fp <<<"$RESULT"
    row "$renderer" "$case" launcher "$pc" "$px" "$pr" "$pf" "$pp"
    row "" "" floor "$fc" "$fx" "$fr" "$ff" "$fp"
    row "" "" ratio $(awk -v a="$pc $px $pr $pf $pp" -v b="$fc $fx $fr $ff $fp" 'BEGIN {
      split(a, x, " "); split(b, y, " ")
      for (i = 1; i <= 5; i++) printf "%s ", (y[i] > 0 ? sprintf("%.2fx", x[i] / y[i]) : "-")
    }')
  done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
