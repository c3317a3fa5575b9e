#!/usr/bin/env bash
# Makes the 32-bit test guest once per machine and recipe, and prints the
# folder that holds it (disk.img, vmlinuz, initrd.img). A second run with the
# same recipe reuses the cached image at once.
#
# Steps: a Debian root file system by mmdebstrap (amd64 and i386 in one run,
# from the archive this machine's apt uses), an ext4 image of it made by
# mke2fs -d (no loop mount, no special rights beyond root for mmdebstrap),
# the kernel and initrd copied out of its /boot, then one boot that keeps its
# disk writes and creates the Wine prefix, so that every test boot starts
# with a ready prefix.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

source "$WIN32VM_DIR/recipe.sh"

image="$(win32vm_image_dir)"
if [ -f "$image/ready" ]; then
  printf '%s\n' "$image"
  exit 0
fi

for tool in mmdebstrap mke2fs qemu-system-x86_64; do
  if ! command -v "$tool" >/dev/null; then
    win32vm_log "missing host tool $tool (packages: ${WIN32VM_HOST_PACKAGES[*]})"
    exit 1
  fi
done
[ "$(id -u)" -eq 0 ] || { win32vm_log "building the guest image needs root (mmdebstrap --mode=root)"; exit 1; }
mirror="$(win32vm_mirror "$GUEST_RELEASE")" || {
  win32vm_log "no Debian $GUEST_RELEASE source with component main in this machine's apt sources"
  exit 1
}

mkdir -p "$WIN32VM_CACHE"
# Several checkouts may ask at the same time: one builds, the others wait.
exec 9>"$WIN32VM_CACHE/.lock"
flock 9
if [ -f "$image/ready" ]; then
  printf '%s\n' "$image"
  exit 0
fi

work="$WIN32VM_CACHE/.build-$(basename "$image")-$$"
rm -rf "$work"
mkdir -p "$work/share/.guest"
trap 'rm -rf "$work"' EXIT
started=$SECONDS

win32vm_log "building the guest root file system from $mirror (a few minutes, once per machine)"
mmdebstrap --variant=minbase --architectures=amd64,i386 --mode=root \
  --dpkgopt=force-unsafe-io --aptopt='APT::Install-Recommends "0"' \
  --include="$(IFS=,; echo "${GUEST_PACKAGES[*]}")" \
  --setup-hook="$GUEST_SETUP_HOOK" \
  --customize-hook="install -m 0755 '$WIN32VM_DIR/guest-init' \"\$1/sbin/tg-guest-init\"" \
  --customize-hook="$GUEST_LOCALE_HOOK" \
  --customize-hook="$GUEST_CLEANUP_HOOK" \
  --quiet "$GUEST_RELEASE" "$work/rootfs" "$mirror"
after_rootfs=$SECONDS

cp "$(ls "$work"/rootfs/boot/vmlinuz-* | sort -V | tail -1)" "$work/vmlinuz"
cp "$(ls "$work"/rootfs/boot/initrd.img-* | sort -V | tail -1)" "$work/initrd.img"
mke2fs -q -t ext4 -L "$WIN32VM_LABEL" -E root_owner=0:0 -d "$work/rootfs" "$work/disk.img" "$GUEST_DISK_SIZE" >/dev/null
rm -rf "$work/rootfs"
after_disk=$SECONDS

win32vm_log "creating the Wine prefix in one boot of the guest"
cp "$WIN32VM_DIR/guest-session.sh" "$work/share/.guest/session.sh"
echo prefix.sh > "$work/share/.guest/script"
printf '%s\n' "$GUEST_PREFIX_SCRIPT" > "$work/share/prefix.sh"
# Slow on a busy host: Wine alone may take 10 minutes here.
win32vm_boot "$work" "$work/share" 2400 persist || true
if [ "$(cat "$work/share/guest.rc" 2>/dev/null)" != 0 ]; then
  win32vm_log "the prefix boot failed; its output:"
  cat "$work/share/guest.log" "$work/share/.guest/session.log" 2>/dev/null >&2 || true
  tail -30 "$work/share/guest-console.log" >&2 || true
  exit 1
fi
after_prefix=$SECONDS

rm -rf "$work/share"
printf 'root file system %ss, disk image %ss, prefix boot %ss\n' \
  $((after_rootfs - started)) $((after_disk - after_rootfs)) $((after_prefix - after_disk)) > "$work/build-times"
touch "$work/ready"
mv "$work" "$image"
trap - EXIT
win32vm_log "guest image ready in $image ($(cat "$image/build-times"))"
printf '%s\n' "$image"
