#!/usr/bin/env bash
# Builds the data file fuzzer (clang, libFuzzer, ASan + UBSan) and runs it for
# a bounded time on a copy of the seed corpus. Any crash, leak or undefined
# behaviour makes this script fail.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

BUILD_DIR="${TG_FUZZ_BUILD_DIR:-build/fuzz}"
SECONDS_TO_RUN="${TG_FUZZ_SECONDS:-30}"

cmake --preset fuzz -B "$BUILD_DIR" >/dev/null
cmake --build "$BUILD_DIR" --target fuzz_ini -j 2

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/artifacts"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
"$BUILD_DIR/tests/fuzz/fuzz_ini" "$work/corpus" tests/fuzz/corpus/ini \
  -max_total_time="$SECONDS_TO_RUN" -detect_leaks=1 -max_len=8192 -timeout=20 -rss_limit_mb=2048 \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1 >"$work/log" 2>&1 || status=$?

tail -n 25 "$work/log"
if [ "$status" -ne 0 ] || ls "$work/artifacts/"* >/dev/null 2>&1; then
  echo "fuzz_ini: failure (exit $status); reproducers:" >&2
  for f in "$work/artifacts/"*; do
    [ -e "$f" ] || continue
    mkdir -p build/fuzz-artifacts && cp "$f" build/fuzz-artifacts/
    echo "  build/fuzz-artifacts/$(basename "$f")" >&2
  done
  exit 1
fi
echo "fuzz_ini: clean run of ${SECONDS_TO_RUN}s"
