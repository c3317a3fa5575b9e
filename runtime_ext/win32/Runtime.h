#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "runtime_ext/PatchDefinition.h"
#include "runtime_ext/VideoSettings.h"
#include "runtime_ext/win32/HostItems.h"

namespace oriel {

// No frame rate has been written into the title yet: the next one is.
constexpr int32_t kNoRateShown = -1;

// The process-wide records of the library, made when the DLL is attached and
// freed when it is detached. Everything but the quick-patch helper touches it
// from the host's calling thread only; the helper reaches the host table and
// the served window only, both of which are safe to read from any thread.
struct Runtime {
  HMODULE module = nullptr;
  VideoSettings settings;
  std::string title;
  bool saveAsDefault = true;
  // Bound to the host code once MarloInitialize made it writable; until then
  // every patch write is refused.
  PatchSet patches{CodeRegion(), kBuiltInPatchDefinition};
  int32_t lastShownRate = 0;
  HFONT overlayFont = nullptr;
  bool helperStarted = false;
  // The window whose messages CustomGameWndProc forwards (the first one it
  // saw, or the next one once that one is gone); the game window when the
  // host table names none.
  std::atomic<HWND> servedWindow{nullptr};
  bool adjustingZOrder = false;
  // Set from the start of F5Handler until its dialog has ended: the settings
  // key and the menu entry then only bring the open dialog to the front.
  bool settingsOpen = false;
  // The open dialogs, while they are open.
  HWND settingsDialog = nullptr;
  HWND volumeDialog = nullptr;
};

Runtime& runtime();
void createRuntime(HMODULE module);
void destroyRuntime();

// The first published size of OrielHostItems: every later table starts with
// the same fields, so any size from this one on is accepted.
constexpr uint32_t kFirstHostItemsSize = 13 * 4;

// Replaces the host table (null clears it); false for a table shorter than
// the first published one. Fields the library knows but the table lacks are
// null. Safe while other threads read the table.
bool setHostItems(const OrielHostItems* items);
// A copy of the current table.
OrielHostItems hostItems();

// Host items through the adapter. A missing data item reads as 0 (the
// full-screen byte and the window size index: as the settings say), a missing
// routine is not called; the game window and the screen size fall back to
// what the system tells.
bool hostHasFullscreenFlag();
bool hostIsFullscreen();
void hostSetFullscreenFlag(bool on);
void hostSetWindowSizeIndex(uint8_t index);
uint8_t hostWindowSizeIndex();
int32_t hostFrameRate();
void hostSetForegroundFlag(bool on);
HWND hostGameWindow();
void hostSetFullscreen(bool on);
void hostApplyWindowSize();
int32_t hostScreenWidth();
int32_t hostScreenHeight();
int32_t hostReadVariable(int32_t identifier);
void hostAssignString(void* destination, const char* text);

// The host code region as this process maps it.
CodeRegion hostCodeRegion();

// Switches the built-in code changes on or off (PatchSet::enable). The
// patched host asks the library for the full-screen rectangle and presents
// through it, so the set stays off, with a debug message saying why, while
// the host table lacks the full-screen byte or no screen size is known.
bool switchBuiltInPatches(bool on);

}  // namespace oriel
