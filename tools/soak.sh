#!/usr/bin/env bash
# Soak run: the launcher built with AddressSanitizer and UndefinedBehavior-
# Sanitizer (the "asan" preset), on the bundled data, under a virtual X
# server, driven at random for MINUTES (default 30) by tools/soak-driver.py:
# pointer motion, clicks on the menu (stand-in games that end at once, a
# stand-in opener for the readme), key presses, language switches and
# resizes. It prints resident memory over time, error lines and sanitizer
# findings, and fails on any of them or on memory growing by 1 MB or more
# after the first minute.
#
#   tools/soak.sh [MINUTES]
#
# TG_SOAK_SEED repeats a run's random choices; TG_SOAK_KEEP=1 keeps the run
# folder (program output in soak.log).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
MINUTES="${1:-30}"

export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
cmake --preset asan >/dev/null
cmake --build build/asan --target tg-launcher -j "$(nproc 2>/dev/null || echo 2)"

run="$(mktemp -d)"
if [ "${TG_SOAK_KEEP:-0}" = 1 ]; then
  echo "run folder: $run"
else
  trap 'rm -rf "$run"' EXIT
fi

# The program beside its data, as it ships, and the games it starts.
cp build/asan/launcher/tg-launcher "$run/tg-launcher"
cp -r resources readme.txt readme_eng.txt "$run/"
stub() {
  mkdir -p "$(dirname "$1")"
  printf '#!/bin/sh\nexit 0\n' >"$1"
  chmod +x "$1"
}
for game in TavikGame/TavikGame.EXE TavikMolvarPelodin/Pelodin.EXE TavikMolvar/TavikMolvar.EXE; do
  stub "$run/$game"
  stub "$run/Eng$game"
done
# The readme goes to the desktop's opener: a stand-in that ends at once.
stub "$run/bin/xdg-open"
stub "$run/bin/notepad"
export PATH="$run/bin:$PATH"

# Small quarantine: freed memory held for use-after-free checks would
# otherwise grow the resident size for most of an hour.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:quarantine_size_mb=16:malloc_context_size=20"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
unset SDL_VIDEODRIVER SDL_AUDIODRIVER
export SDL_AUDIODRIVER=dummy

seed=()
[ -n "${TG_SOAK_SEED:-}" ] && seed=(--seed "$TG_SOAK_SEED")
xvfb-run -a -s "-screen 0 1280x1024x24" \
  python3 "$ROOT/tools/soak-driver.py" --program "$run/tg-launcher" --rundir "$run" \
  --minutes "$MINUTES" --log "$run/soak.log" "${seed[@]}"
