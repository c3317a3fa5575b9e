# Shared by the 32-bit guest scripts (sourced, not run).
# The guest is a small Debian system whose amd64 kernel runs 32-bit programs;
# qemu emulates it in software, so it works on hosts whose kernel cannot.

WIN32VM_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
WIN32VM_LABEL=tgguest
# Host packages the guest route needs.
WIN32VM_HOST_PACKAGES=(qemu-system-x86 mmdebstrap e2fsprogs)
# Built images live outside the repository so that every checkout and every
# later run on this machine shares them.
WIN32VM_CACHE="${TG_WIN32VM_CACHE:-/var/cache/tg-win32vm}"
# Guest memory in MB; qemu itself adds a little on top.
WIN32VM_MEMORY="${TG_WIN32VM_MEMORY:-3072}"

win32vm_log() { printf '== guest: %s\n' "$*" >&2; }

# The image depends only on what goes into it (recipe.sh and the init it
# installs): a change to either builds a new image, anything else reuses
# the cached one.
win32vm_recipe_key() {
  cat "$WIN32VM_DIR/recipe.sh" "$WIN32VM_DIR/guest-init" | sha256sum | cut -c1-16
}

win32vm_image_dir() { printf '%s/%s\n' "$WIN32VM_CACHE" "$(win32vm_recipe_key)"; }

# Prints the URI of the Debian archive this machine's apt is configured with
# for release $1 (deb822 .sources files first, then one-line lists),
# so that the project never names a host itself.
win32vm_mirror() {
  local release=$1
  if [ -n "${TG_WIN32VM_MIRROR:-}" ]; then
    printf '%s\n' "$TG_WIN32VM_MIRROR"
    return 0
  fi
  local uri
  uri="$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk -v suite="$release" '
    function flush() {
      if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " suite " ") && (" " comps " ") ~ / main / && uris != "" && !found) {
        split(uris, u, " "); print u[1]; found = 1
      }
      types = suites = comps = uris = ""
    }
    /^[ \t]*#/ { next }
    /^[ \t]*$/ { flush(); next }
    /^Types:/ { sub(/^Types:[ \t]*/, ""); types = $0 }
    /^URIs:/ { sub(/^URIs:[ \t]*/, ""); uris = $0 }
    /^Suites:/ { sub(/^Suites:[ \t]*/, ""); suites = $0 }
    /^Components:/ { sub(/^Components:[ \t]*/, ""); comps = $0 }
    /^Enabled:[ \t]*no/ { types = "" }
    END { flush() }')"
  if [ -z "$uri" ]; then
    uri="$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      sed -e 's/#.*//' -e 's/\[[^]]*\]//' | awk -v suite="$release" '
        $1 == "deb" && $3 == suite { for (i = 4; i <= NF; i++) if ($i == "main") { print $2; exit } }')"
  fi
  [ -n "$uri" ] || return 1
  printf '%s\n' "$uri"
}

# Boots the guest image once. $1: image dir, $2: share dir (the guest's
# /mnt/share), $3: timeout in seconds, $4: "snapshot" to throw the guest's
# disk writes away (test boots) or "persist" to keep them (prefix creation).
# The serial console goes to $2/guest-console.log.
win32vm_boot() {
  local image=$1 share=$2 limit=$3 mode=$4 snapshot=()
  [ "$mode" = snapshot ] && snapshot=(-snapshot)
  local cpus=2
  timeout -k 10 "$limit" qemu-system-x86_64 \
    -machine q35 -accel tcg,thread=multi,tb-size=512 \
    -cpu max,smap=off,la57=off -smp "$cpus" -m "$WIN32VM_MEMORY" \
    -nodefaults -no-user-config -display none -vga none -monitor none -no-reboot \
    -serial "file:$share/guest-console.log" \
    -kernel "$image/vmlinuz" -initrd "$image/initrd.img" \
    -append "console=ttyS0 root=LABEL=$WIN32VM_LABEL rootfstype=ext4 rw init=/sbin/tg-guest-init panic=-1 loglevel=4 mitigations=off" \
    -drive "file=$image/disk.img,format=raw,if=virtio,cache=unsafe,aio=threads" "${snapshot[@]}" \
    -virtfs "local,path=$share,mount_tag=share,security_model=none,id=share" \
    -nic none
}
