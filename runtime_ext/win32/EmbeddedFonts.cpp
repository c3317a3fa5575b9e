/*
 * Registers fonts straight from the module's resources, with no file on disk. A failure at any
 * step skips that font only; the other is still tried.
 */
#include "runtime_ext/win32/EmbeddedFonts.h"

#include <initializer_list>

namespace oriel {

namespace {

bool registerFontResource(HMODULE module, int id) {
  HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
  if (info == nullptr) {
    return false;
  }
  HGLOBAL handle = LoadResource(module, info);
  void* bytes = handle != nullptr ? LockResource(handle) : nullptr;
  const DWORD size = SizeofResource(module, info);
  if (bytes == nullptr || size == 0) {
    return false;
  }
  DWORD fonts = 0;
  // The returned handle serves only as the success test; the fonts stay registered until the
  // process ends.
  return AddFontMemResourceEx(bytes, size, nullptr, &fonts) != nullptr;
}

}  // namespace

int registerEmbeddedFonts(HMODULE module) {
  int registered = 0;
  for (int id : {kTorvanFontResource, kTorvanGFontResource}) {
    registered += registerFontResource(module, id) ? 1 : 0;
  }
  return registered;
}

}  // namespace oriel
