#!/usr/bin/env bash
# Part of the test command: every fuzz target for a few seconds on its seed
# corpus (the reproducers of fixed findings among them), starting from the
# seeds alone. Any crash, leak, undefined behaviour or failed check fails.
# The long run is tools/fuzz.sh (./dev fuzz).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
TG_FUZZ_CORPUS_DIR="$corpus" bash "$ROOT/tools/fuzz.sh" "${TG_FUZZ_SECONDS:-5}"
