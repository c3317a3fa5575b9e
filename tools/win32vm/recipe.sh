# What the 32-bit test guest is made of (sourced by build-image.sh). The
# cached image is keyed by a hash of this file and guest-init: a change here
# builds a new image on the next run, a change anywhere else does not.

GUEST_RELEASE=bookworm
# wine32:i386 is the 32-bit half of Wine; xdotool, x11-utils and imagemagick
# let scripts drive, inspect and photograph windows inside the guest. The
# runtime's dialogs are Traditional Chinese: a zh_TW locale and a font with
# those glyphs let a run see them as a user in Taiwan does.
GUEST_PACKAGES=(linux-image-amd64 kmod iproute2 procps
  wine wine32:i386 wine64 xvfb xauth xdotool x11-utils imagemagick
  locales fonts-wqy-microhei)
# Locales built into the image (one archive, read by both architectures).
GUEST_LOCALES=(zh_TW.UTF-8)
GUEST_DISK_SIZE=6G

# Before the kernel installs: a small initrd with just what the boot needs.
GUEST_SETUP_HOOK='mkdir -p "$1/etc/initramfs-tools/conf.d" "$1/usr/share/initramfs-tools/modules.d"
  echo MODULES=list > "$1/etc/initramfs-tools/conf.d/tg-guest"
  printf "virtio_pci\nvirtio_blk\next4\n" > "$1/usr/share/initramfs-tools/modules.d/tg-guest"'
GUEST_LOCALE_HOOK="$(for l in "${GUEST_LOCALES[@]}"; do printf 'chroot "$1" localedef -i %s -f %s %s\n' "${l%%.*}" "${l#*.}" "$l"; done)"
GUEST_CLEANUP_HOOK='rm -rf "$1"/var/cache/apt/archives/*.deb "$1"/var/lib/apt/lists/*'

# Runs in the one boot that keeps its writes. A 64-bit prefix also gets the
# 32-bit system files and is made much faster than a 32-bit-only one. On a
# busy host the first boot of a prefix can outlast Wine's own 5-minute wait
# for it, and wineboot then fails while the boot goes on: so wait for the
# wineserver to end and check the result instead. Services get 5 minutes to
# start for the same reason. One 32-bit program then leaves its first-run
# work in the image too.
GUEST_PREFIX_SCRIPT='rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
printf "WINE REGISTRY Version 2\n\n#arch=win64\n\n[System\\\\\\\\CurrentControlSet\\\\\\\\Control] 1700000000\n\"ServicesPipeTimeout\"=dword:000493e0\n" > "$WINEPREFIX/system.reg"
WINEARCH=win64 /usr/lib/wine/wine64 wineboot -i
wineserver -w
test -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" || { echo "the prefix lacks its 32-bit part"; exit 1; }
/usr/lib/wine/wine cmd.exe /c echo 32-bit wine ready || exit 1
wineserver -w'
