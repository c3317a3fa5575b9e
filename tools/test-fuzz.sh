#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan + UBSan) and runs each for a
# bounded time on a copy of its seed corpus:
#   fuzz_ini    the data file parser, reader and writer  (tests/fuzz/corpus/ini)
#   fuzz_media  media and object files, drawn on the software renderer
#               (tests/fuzz/corpus/media)
# Any crash, leak or undefined behaviour makes this script fail.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

BUILD_DIR="${TG_FUZZ_BUILD_DIR:-build/fuzz}"
SECONDS_TO_RUN="${TG_FUZZ_SECONDS:-30}"

cmake --preset fuzz -B "$BUILD_DIR" >/dev/null
cmake --build "$BUILD_DIR" --target fuzz_ini fuzz_media -j 2

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

failed=0
run_target() {
  local target=$1 corpus=$2
  local dir="$work/$target"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  local status=0
  "$BUILD_DIR/tests/fuzz/$target" "$dir/corpus" "$ROOT/$corpus" \
    -max_total_time="$SECONDS_TO_RUN" -detect_leaks=1 -max_len=8192 -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$dir/artifacts/" -print_final_stats=1 >"$dir/log" 2>&1 || status=$?
  tail -n 25 "$dir/log"
  if [ "$status" -ne 0 ] || ls "$dir/artifacts/"* >/dev/null 2>&1; then
    echo "$target: failure (exit $status); reproducers:" >&2
    for f in "$dir/artifacts/"*; do
      [ -e "$f" ] || continue
      mkdir -p build/fuzz-artifacts && cp "$f" "build/fuzz-artifacts/$target-$(basename "$f")"
      echo "  build/fuzz-artifacts/$target-$(basename "$f")" >&2
    done
    failed=1
    return
  fi
  echo "$target: clean run of ${SECONDS_TO_RUN}s"
}

run_target fuzz_ini tests/fuzz/corpus/ini
run_target fuzz_media tests/fuzz/corpus/media
exit "$failed"
