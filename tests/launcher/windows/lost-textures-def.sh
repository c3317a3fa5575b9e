#!/bin/sh
# Usage: lost-textures-def.sh OBJDUMP SDL2.dll OUT.def
# The exports of the stand-in SDL2.dll (LostTextures.c): its own functions,
# and every other export of the real library forwarded to SDL2_real.dll.
set -eu
own="SDL_CreateTexture SDL_CreateTextureFromSurface SDL_DestroyTexture SDL_DestroyRenderer SDL_RenderCopy SDL_RenderCopyEx SDL_SetRenderTarget SDL_PumpEvents"
{
  echo "LIBRARY SDL2.dll"
  echo "EXPORTS"
  for name in $own; do echo "$name"; done
  "$1" -p "$2" | awk '/\[Ordinal\/Name Pointer\] Table/ { names = 1; next }
    names && /^[[:space:]]*\[ *[0-9]+\]/ { print $NF; next }
    names && NF == 0 { names = 0 }' | while read -r name; do
    case " $own " in *" $name "*) ;; *) echo "$name=SDL2_real.$name" ;; esac
  done
} > "$3"
