#!/usr/bin/env bash
# Regenerates runtime_ext/resources/Torvan.fon and TorvanG.fon from the
# public-domain misc-fixed fonts of Debian's xfonts-base (6x13 and 6x13B,
# ISO 8859-1). Needs the packages xfonts-base and pcf2bdf.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
FONTS=/usr/share/fonts/X11/misc
OUT="$ROOT/runtime_ext/resources"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for pair in "6x13-ISO8859-1:Torvan" "6x13B-ISO8859-1:TorvanG"; do
  source="${pair%%:*}"
  face="${pair##*:}"
  gzip -dc "$FONTS/$source.pcf.gz" > "$work/$source.pcf"
  pcf2bdf -o "$work/$source.bdf" "$work/$source.pcf"
  python3 "$ROOT/tools/oriel-fonts/make_fon.py" "$work/$source.bdf" "$face" "$OUT/$face.fon"
  echo "wrote $OUT/$face.fon from $source"
done
