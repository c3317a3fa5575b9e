#!/usr/bin/env bash
# Part of the test command: one minute of the soak run (tools/soak.sh) of the
# sanitizer-built launcher under random input; any error line or sanitizer
# finding fails. The long run is ./dev soak [MINUTES].
set -euo pipefail
exec bash "$(dirname "${BASH_SOURCE[0]}")/soak.sh" "${TG_SOAK_MINUTES:-1}"
