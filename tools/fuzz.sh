#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan + UBSan; the "fuzz" preset)
# and runs each one for SECONDS (default 600) on its seed corpus, one after
# the other on one core:
#
#   tools/fuzz.sh [SECONDS] [TARGET...]
#
# For every target it prints the executions, their rate (per second of wall
# time, and per second of processor time, which is what one core of its own
# would give on a shared machine), the coverage reached (edges and
# features) and the reproducer of any finding, then a summary; the exit
# status is 1 when any target found something. Long runs on a shared
# machine belong at low priority: nice -n 19 ./dev fuzz. Ten million
# executions in all take a minute per target: nice -n 19 ./dev fuzz 60.
#
# What a run learns is kept: new inputs go to build/fuzz-corpus/TARGET and
# are used again by the next run (TG_FUZZ_CORPUS_DIR moves them; set it to
# an empty folder of its own for a run that starts from the seeds alone).
# Reproducers are copied to build/fuzz-artifacts/. Run one like this:
#   build/fuzz/tests/fuzz/TARGET build/fuzz-artifacts/TARGET-crash-...
# A fixed finding's reproducer goes into the target's seed folder under
# tests/fuzz/corpus/, so that every later run replays it.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

SECONDS_PER_TARGET="${1:-600}"
shift || true
BUILD_DIR="${TG_FUZZ_BUILD_DIR:-build/fuzz}"
CORPUS_DIR="${TG_FUZZ_CORPUS_DIR:-$ROOT/build/fuzz-corpus}"
ARTIFACT_DIR="$ROOT/build/fuzz-artifacts"
# A slow input replayed alone in less than this is not a finding.
SLOW_REPLAY_SECONDS=3

# target  seed folder  dictionary  longest input
TARGETS=(
  "fuzz_ini ini engine.dict 8192"
  "fuzz_media media engine.dict 8192"
  "fuzz_config config engine.dict 4096"
  "fuzz_act act engine.dict 8192"
  "fuzz_object_scene object_scene engine.dict 8192"
  "fuzz_tiled_scene tiled_scene engine.dict 8192"
  "fuzz_language language engine.dict 1024"
  "fuzz_patch patch patch.dict 4096"
  "fuzz_quick_patch quick_patch - 4096"
  "fuzz_settings settings - 256"
  "fuzz_host_settings host_settings - 1024"
)

selected=("$@")
wanted() {
  [ "${#selected[@]}" -eq 0 ] && return 0
  local name
  for name in "${selected[@]}"; do [ "$name" = "$1" ] && return 0; done
  return 1
}

names=()
for entry in "${TARGETS[@]}"; do
  read -r name _ <<<"$entry"
  wanted "$name" && names+=("$name")
done
[ "${#names[@]}" -gt 0 ] || { echo "no such target: $*" >&2; exit 2; }

export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
cmake --preset fuzz -B "$BUILD_DIR" >/dev/null
cmake --build "$BUILD_DIR" --target "${names[@]}" -j "$(nproc 2>/dev/null || echo 2)"

# A quarantine of 16 MB (instead of 256) still holds every block an input
# freed while it runs, and the allocator then reuses warm memory instead of
# mapping fresh pages; allocation stacks of 10 frames are enough to find
# the place, and a reproducer run by hand gives the whole stack. Together
# they halve the time of the targets that load scenes.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1:quarantine_size_mb=16:malloc_context_size=10"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$ARTIFACT_DIR"

failed=0
total_runs=0
summary=()
run_target() {
  local name=$1 seeds=$2 dict=$3 max_len=$4
  local corpus="$CORPUS_DIR/$name" artifacts="$work/$name-artifacts" log="$work/$name.log"
  mkdir -p "$corpus" "$artifacts"
  local options=(-max_total_time="$SECONDS_PER_TARGET" -max_len="$max_len" -timeout=20 -rss_limit_mb=2048
                 -detect_leaks=1 -artifact_prefix="$artifacts/" -print_final_stats=1)
  [ "$dict" != "-" ] && options+=(-dict="$ROOT/tests/fuzz/$dict")
  local status=0
  # The processor time it used, besides the wall time: on a shared machine
  # executions per processor second is the rate of one core of its own.
  local TIMEFORMAT='%U %S %R'
  { time "$BUILD_DIR/tests/fuzz/$name" "${options[@]}" "$corpus" "$ROOT/tests/fuzz/corpus/$seeds" \
      >"$log" 2>&1 || status=$?; } 2>"$work/$name.cpu"

  local runs rate cov cpu wall cpu_rate
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1 || true)
  runs=${runs:-0}
  # (The shell's note about a target killed by a signal lands there too.)
  cpu=$(awk '/^[0-9.]+ [0-9.]+ [0-9.]+$/ { cpu = $1 + $2 } END { printf "%.1f", cpu }' "$work/$name.cpu" 2>/dev/null || echo 0)
  wall=$(awk '/^[0-9.]+ [0-9.]+ [0-9.]+$/ { wall = $3 } END { printf "%.1f", wall }' "$work/$name.cpu" 2>/dev/null || echo 0)
  # libFuzzer's own rate counts whole seconds only, so a short run reads 0.
  rate=$(awk -v runs="${runs:-0}" -v wall="$wall" 'BEGIN { if (wall > 0) printf "%d", runs / wall; else print "?" }')
  cpu_rate=$(awk -v runs="$runs" -v cpu="$cpu" 'BEGIN { if (cpu > 0) printf "%d", runs / cpu; else print "?" }')
  total_runs=$((total_runs + runs))
  local line
  line=$(printf '%-20s %10s runs %7s/s wall %7s/s cpu (%ss)   %s' "$name" "$runs" "${rate:-?}" "$cpu_rate" "$cpu" \
    "${cov:-no coverage line}")
  local found=() slow=()
  for f in "$artifacts"/*; do
    [ -e "$f" ] || continue
    cp "$f" "$ARTIFACT_DIR/$name-$(basename "$f")"
    # An input that ran slowly once (10 s or more; 20 s is a timeout, a
    # finding of its own) may only have met a busy machine: it is replayed
    # alone and is a finding only if it is still slow there.
    case "$(basename "$f")" in
      slow-unit-*)
        local replay_started=$SECONDS
        "$BUILD_DIR/tests/fuzz/$name" -timeout=20 "$f" >"$work/$name.replay" 2>&1 || true
        local took=$((SECONDS - replay_started))
        if [ "$took" -lt "$SLOW_REPLAY_SECONDS" ]; then
          slow+=("$(basename "$f") replayed alone in ${took}s")
          continue
        fi
        ;;
    esac
    found+=("$ARTIFACT_DIR/$name-$(basename "$f")")
  done
  [ "${#slow[@]}" -gt 0 ] && line="$line   (slow once under load: ${slow[*]})"
  if [ "$status" -ne 0 ] || [ "${#found[@]}" -gt 0 ]; then
    failed=1
    line="$line   FINDING (exit $status)"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" | head -n 5 >&2 || true
    tail -n 40 "$log" >&2
    for f in "${found[@]}"; do echo "  reproducer: $f" >&2; done
  fi
  echo "$line"
  summary+=("$line")
}

for entry in "${TARGETS[@]}"; do
  read -r name seeds dict max_len <<<"$entry"
  wanted "$name" || continue
  run_target "$name" "$seeds" "$dict" "$max_len"
done

echo "== fuzz summary (${SECONDS_PER_TARGET}s per target)"
printf '%s\n' "${summary[@]}"
echo "total executions: $total_runs"
if [ "$failed" -ne 0 ]; then
  echo "findings: see the reproducers above (build/fuzz-artifacts/)"
else
  echo "no findings"
fi
exit "$failed"
