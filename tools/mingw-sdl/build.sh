#!/usr/bin/env bash
# Cross-compiles the SDL2 stack the launcher links against (SDL2, SDL2_image
# with PNG through libpng and zlib, SDL2_mixer with WAV, SDL2_ttf with
# FreeType) for 32-bit Windows (i686-w64-mingw32) from Debian's source
# packages, into a prefix cached outside the repository:
#   ${TG_MINGW_SDL_CACHE:-/var/cache/tg-mingw-sdl}/<hash of this recipe>
# A later run with the same recipe and compiler reuses that prefix at once.
# The prefix path is the last line written to stdout.
#
#   tools/mingw-sdl/build.sh            build when missing, print the prefix
#   tools/mingw-sdl/build.sh --prefix   only print where the prefix belongs
#
# Only what the launcher uses is built: every other image format and audio
# codec is off, and zlib, libpng and FreeType are linked into the SDL DLLs
# that need them, so the program ships with four SDL DLLs.
set -euo pipefail
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
TOOLCHAIN="$ROOT/cmake/mingw-i686.cmake"
HOST=i686-w64-mingw32
JOBS="${TG_JOBS:-2}"
CACHE="${TG_MINGW_SDL_CACHE:-/var/cache/tg-mingw-sdl}"
# Debian source package of each piece, in build order.
SOURCES=(zlib libpng1.6 freetype libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf)
PACKAGES=(dpkg-dev xz-utils cmake ninja-build g++-mingw-w64-i686)

log() { printf '== mingw-sdl: %s\n' "$*" >&2; }
die() { printf '== mingw-sdl: FAILED: %s\n' "$*" >&2; exit 1; }

recipe_hash() {
  { cat "${BASH_SOURCE[0]}" "$TOOLCHAIN"; "$HOST-gcc" --version 2>/dev/null | head -1; } |
    sha256sum | cut -c1-16
}

sudo_cmd() { if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi; }

install_missing() {
  local missing=() pkg
  for pkg in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Writes deb-src twins of this machine's own Debian entries (same URIs,
# suites and components) when apt knows no source packages yet.
ensure_deb_src() {
  if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:'; then return 0; fi
  local codename
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
  [ -n "$codename" ] || die "no release code name in /etc/os-release"
  local out="/etc/apt/sources.list.d/tg-deb-src.sources"
  local tmp
  tmp="$(mktemp)"
  # deb822 files: copy each enabled stanza of type deb whose suites are of
  # this release, with the type changed to deb-src.
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -e "$file" ] && [ "$file" != "$out" ] || continue
    awk -v codename="$codename" '
      function flush() {
        if (stanza != "" && isdeb && enabled && suites ~ ("(^| )" codename)) print stanza "\n"
        stanza = ""; isdeb = 0; enabled = 1; suites = ""
      }
      BEGIN { enabled = 1 }
      /^[ \t]*$/ { flush(); next }
      /^#/ { next }
      /^Types:/ { if ($0 ~ /[ \t]deb([ \t]|$)/) isdeb = 1; stanza = stanza (stanza == "" ? "" : "\n") "Types: deb-src"; next }
      /^Enabled:/ { if (tolower($2) == "no") enabled = 0 }
      /^Suites:/ { suites = $0; sub(/^Suites:[ \t]*/, "", suites) }
      { stanza = stanza (stanza == "" ? "" : "\n") $0 }
      END { flush() }' "$file" >> "$tmp"
  done
  # One-line format: "deb [options] URI suite components" of this release.
  local list
  for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$list" ] || continue
    awk -v codename="$codename" '$1 == "deb" {
        line = $0; sub(/^deb/, "deb-src", line)
        for (i = 2; i <= NF; i++) if ($i ~ ("^" codename)) { print line; break }
      }' "$list" > "$tmp.list"
    if [ -s "$tmp.list" ]; then
      sudo_cmd cp "$tmp.list" /etc/apt/sources.list.d/tg-deb-src.list
    fi
  done
  [ -s "$tmp" ] && sudo_cmd cp "$tmp" "$out"
  rm -f "$tmp" "$tmp.list"
  log "enabled Debian source packages ($out); updating the package lists"
  sudo_cmd apt-get update -qq
  apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:' || die "apt still knows no source packages"
}

# Unpacks one source package (with Debian's patches) below $WORK/src and
# prints the folder.
unpack() {
  local name=$1 dsc
  mkdir -p "$CACHE/downloads/$name"
  dsc="$(ls "$CACHE/downloads/$name"/*.dsc 2>/dev/null | head -1 || true)"
  if [ -z "$dsc" ]; then
    # Newest version first; a mirror may lack some pockets' sources (for
    # example the security updates), so older versions are tried in turn.
    local version
    for version in $(apt-cache showsrc "$name" | awk '/^Version:/ {print $2}' | sort -u | sort -r -V); do
      if (cd "$CACHE/downloads/$name" && apt-get source --download-only -qq "$name=$version" >/dev/null 2>&1); then
        break
      fi
      log "source $name $version did not download; trying an older one"
      rm -f "$CACHE/downloads/$name"/*
    done
    dsc="$(ls "$CACHE/downloads/$name"/*.dsc 2>/dev/null | head -1 || true)"
    [ -n "$dsc" ] || die "downloading the source of $name"
  fi
  rm -rf "$WORK/src/$name"
  mkdir -p "$WORK/src"
  dpkg-source --no-check -x "$dsc" "$WORK/src/$name" >/dev/null || die "unpacking $dsc"
  basename "$dsc" .dsc >> "$STAGE/VERSIONS"
  echo "$WORK/src/$name"
}

# Configures, builds and installs one CMake project into $STAGE.
cmake_install() {
  local name=$1 src=$2
  shift 2
  log "building $name"
  cmake -S "$src" -B "$WORK/build/$name" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$WORK/toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$STAGE" \
    -DCMAKE_PREFIX_PATH="$STAGE" \
    -DCMAKE_SHARED_LINKER_FLAGS="-static-libgcc -s" \
    -DCMAKE_C_FLAGS="-O2 -msse2 -mfpmath=sse" \
    -DBUILD_SHARED_LIBS=OFF \
    "${LAUNCHER[@]}" \
    "$@" > "$WORK/$name.configure.log" 2>&1 || { tail -30 "$WORK/$name.configure.log" >&2; die "configuring $name"; }
  cmake --build "$WORK/build/$name" -j "$JOBS" > "$WORK/$name.build.log" 2>&1 ||
    { tail -30 "$WORK/$name.build.log" >&2; die "building $name"; }
  cmake --install "$WORK/build/$name" > "$WORK/$name.install.log" 2>&1 ||
    { tail -30 "$WORK/$name.install.log" >&2; die "installing $name"; }
}

# Copies a package's licence texts (the upstream ones and Debian's
# copyright file) to $STAGE/licenses/<label>/.
licences() {
  local label=$1 src=$2
  shift 2
  mkdir -p "$STAGE/licenses/$label"
  local f
  for f in "$@"; do
    cp "$src/$f" "$STAGE/licenses/$label/" || die "licence file $f of $label"
  done
  cp "$src/debian/copyright" "$STAGE/licenses/$label/copyright"
}

build_all() {
  # The project's toolchain, with the prefix as a second root for finding
  # the pieces built before.
  printf 'include("%s")\nlist(APPEND CMAKE_FIND_ROOT_PATH "%s")\n' "$TOOLCHAIN" "$STAGE" > "$WORK/toolchain.cmake"
  local src
  src="$(unpack zlib)"
  # Debian's zlib source has no Windows makefile: the static library is
  # simply its C files.
  log "building zlib"
  local c
  mkdir -p "$WORK/build/zlib" "$STAGE/lib" "$STAGE/include"
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
    uncompr zutil; do
    ${CCACHE:-} "$HOST-gcc" -O2 -msse2 -mfpmath=sse -c "$src/$c.c" -o "$WORK/build/zlib/$c.o" || die "building zlib ($c.c)"
  done
  "$HOST-ar" rcs "$STAGE/lib/libz.a" "$WORK/build/zlib"/*.o
  cp "$src/zlib.h" "$src/zconf.h" "$STAGE/include/"
  licences zlib "$src" LICENSE

  src="$(unpack libpng1.6)"
  cmake_install libpng "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_INCLUDE_DIR="$STAGE/include" -DZLIB_LIBRARY="$STAGE/lib/libz.a"
  licences libpng "$src" LICENSE

  src="$(unpack freetype)"
  cmake_install freetype "$src" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  licences freetype "$src" LICENSE.TXT docs/FTL.TXT

  src="$(unpack libsdl2)"
  cmake_install SDL2 "$src" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL2_DISABLE_UNINSTALL=ON \
    -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF -DSDL_HIDAPI=OFF -DSDL_VIRTUAL_JOYSTICK=OFF
  licences SDL2 "$src" LICENSE.txt

  src="$(unpack libsdl2-image)"
  cmake_install SDL2_image "$src" -DBUILD_SHARED_LIBS=ON -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_BACKEND_WIC=OFF \
    -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
    -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF \
    -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
    -DZLIB_INCLUDE_DIR="$STAGE/include" -DZLIB_LIBRARY="$STAGE/lib/libz.a"
  licences SDL2_image "$src" LICENSE.txt

  src="$(unpack libsdl2-mixer)"
  cmake_install SDL2_mixer "$src" -DBUILD_SHARED_LIBS=ON -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_GME=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
    -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON
  licences SDL2_mixer "$src" LICENSE.txt

  src="$(unpack libsdl2-ttf)"
  cmake_install SDL2_ttf "$src" -DBUILD_SHARED_LIBS=ON -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_SAMPLES=OFF
  licences SDL2_ttf "$src" LICENSE.txt
}

HASH="$(recipe_hash)"
PREFIX="$CACHE/$HASH"
if [ "${1:-}" = "--prefix" ]; then
  echo "$PREFIX"
  exit 0
fi

if [ ! -f "$PREFIX/.complete" ]; then
  sudo_cmd mkdir -p "$CACHE"
  [ -w "$CACHE" ] || sudo_cmd chown "$(id -u):$(id -g)" "$CACHE"
  # One build at a time per machine; a second caller waits and reuses it.
  exec 9> "$CACHE/.lock"
  flock 9
  if [ ! -f "$PREFIX/.complete" ]; then
    install_missing
    ensure_deb_src
    start=$(date +%s)
    # Installed in place (pkg-config files hold the prefix path); the
    # .complete mark written last tells a finished prefix from a broken one.
    STAGE="$PREFIX"
    WORK="$CACHE/work"
    rm -rf "$STAGE" "$WORK"
    mkdir -p "$STAGE" "$WORK"
    # The compiler cache, when there is one, makes a rebuild after a change
    # of this recipe cheap; the fixed work folder keeps its entries valid.
    LAUNCHER=()
    CCACHE=""
    if command -v ccache >/dev/null; then
      CCACHE=ccache
      LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    build_all
    rm -rf "$WORK"
    echo "$(( $(date +%s) - start ))" > "$STAGE/BUILD_SECONDS"
    touch "$STAGE/.complete"
    log "built in $(cat "$PREFIX/BUILD_SECONDS") s"
  fi
  exec 9>&-
fi
echo "$PREFIX"
