# Shared by the scripts that end with "N passed, M failed" (sourced, not run).
# Set CHECK_NAME (the prefix of log lines) and PACKAGES before sourcing.

passed=0
failed=0
skipped=0
log() { printf '== %s: %s\n' "$CHECK_NAME" "$*"; }
pass() { passed=$((passed + 1)); printf 'ok   %s\n' "$*"; }
fail() { failed=$((failed + 1)); printf 'FAIL %s\n' "$*"; }
finish() {
  echo "$passed passed, $failed failed$([ "$skipped" -gt 0 ] && echo ", $skipped skipped")"
  [ "$failed" -eq 0 ]
  exit $?
}

# Installs whichever of PACKAGES are missing; a package of another
# architecture (name:i386) adds that architecture to dpkg first.
install_missing() {
  local missing=() pkg arch
  for pkg in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  for pkg in "${missing[@]}"; do
    [ "${pkg#*:}" = "$pkg" ] && continue
    arch="${pkg#*:}"
    dpkg --print-foreign-architectures | grep -qx "$arch" || $sudo dpkg --add-architecture "$arch"
  done
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
