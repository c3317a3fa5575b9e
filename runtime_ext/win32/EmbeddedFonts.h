#pragma once

#include <windows.h>

namespace oriel {

// Raw-data resources holding the two bitmap font files ("Torvan", "TorvanG").
constexpr int kTorvanFontResource = 100;
constexpr int kTorvanGFontResource = 101;

// Registers both embedded fonts for this process only; returns how many were
// registered.
int registerEmbeddedFonts(HMODULE module);

}  // namespace oriel
