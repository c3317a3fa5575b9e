#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "runtime_ext/PatchDefinition.h"
#include "runtime_ext/VideoSettings.h"
#include "runtime_ext/win32/HostItems.h"

namespace oriel {

// The process-wide records of the library, made when the DLL is attached and
// freed when it is detached. Everything but the quick-patch helper touches it
// from the host's calling thread only.
struct Runtime {
  HMODULE module = nullptr;
  VideoSettings settings;
  std::string title;
  bool saveAsDefault = true;
  // Bound to the host code once MarloInitialize made it writable; until then
  // every patch write is refused.
  PatchSet patches{CodeRegion(), kBuiltInPatchDefinition};
  OrielHostItems host{};
  int32_t lastShownRate = 0;
  HFONT overlayFont = nullptr;
  bool helperStarted = false;
};

Runtime& runtime();
void createRuntime(HMODULE module);
void destroyRuntime();

// Host items through the adapter; a missing item reads as 0 / null.
bool hostIsFullscreen();
void hostSetFullscreenFlag(bool on);
void hostSetWindowSizeIndex(uint8_t index);
uint8_t hostWindowSizeIndex();
int32_t hostFrameRate();
HWND hostGameWindow();
void hostSetFullscreen(bool on);
void hostApplyWindowSize();
int32_t hostScreenWidth();
int32_t hostScreenHeight();
int32_t hostReadVariable(int32_t identifier);
void hostAssignString(void* destination, const char* text);

// The host code region as this process maps it.
CodeRegion hostCodeRegion();

}  // namespace oriel
