#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime_ext/win32/Exports.h"

namespace harness {

constexpr uint32_t kRegionAddress = 0x401000;
constexpr uint32_t kRegionSize = 0xC9000;

// What the host side of the adapter holds and what its routines were asked.
struct FakeHost {
  uint8_t fullscreen = 0;
  uint8_t windowSizeIndex = 0;
  int32_t framesLastSecond = 0;
  uint8_t foreground = 0;
  int32_t screenWidth = 1920;
  int32_t screenHeight = 1080;
  HWND window = nullptr;
  std::map<int32_t, int32_t> variables;
  // Calls of the host routines, in order: "fullscreen 1", "apply", ...
  std::vector<std::string> calls;
  // Messages the host's own window procedure received.
  std::vector<UINT> messages;
  // What the window went through: "A1" / "A0" for WM_ACTIVATE active or not,
  // "P" for WM_WINDOWPOSCHANGED, each followed by "t" when the window was
  // top-most afterwards.
  std::string zOrderTrace;
  // Switching modes moves and sizes the window, as a real host does: the
  // whole screen in full screen, its first place in a window.
  bool movesOnModeSwitch = false;
};

// What the host's own window procedure returns for the settings command, so
// that a caller sees the result come back through CustomGameWndProc.
constexpr LRESULT kSettingsCommandResult = 0x5EC0;

FakeHost& host();
OrielHostItems hostItems();

// The byte the region holds at `offset` before anything writes to it.
uint8_t fillByte(uint32_t offset);
uint8_t* region();
// Reserves and fills the host code region at 0x401000, read-only + execute.
bool reserveRegion();
void refillRegion();

HWND createGameWindow();
// Runs queued window messages of this thread.
void pumpMessages();
// Keeps this thread's messages flowing for `milliseconds`.
void pumpFor(DWORD milliseconds);
// Keeps them flowing until `condition` holds; false after `milliseconds`.
bool pumpUntil(const std::function<bool()>& condition, DWORD milliseconds);
// The host routine calls so far, joined by ", ".
std::string joinCalls();
std::string windowTitle();
bool isTopMost(HWND window);
// Runs `action` in the host's own window procedure on the game window's
// thread, as host code does that runs while a modal dialog is open (a timer,
// a message from another thread). Called from another thread; false when the
// action did not return within `timeout` (it runs a modal loop of its own).
bool hostRuns(std::function<void()> action, DWORD timeout = 20000);

// The folder of host.exe with a trailing backslash.
std::string hostFolder();
void writeSettingsFile(const std::string& title);
void removeSettingsFile();

// HKCU\SOFTWARE\Ostrel\Torvex\VideoSettings.
void storeVideoSettings(const std::vector<uint8_t>& bytes, DWORD type = REG_BINARY);
void removeVideoSettings();
std::vector<uint8_t> storedVideoSettings();
// The stored value's type; REG_NONE when there is none.
DWORD storedVideoSettingsType();

// The DLL with its exports resolved.
struct Library {
  HMODULE module = nullptr;
  decltype(&RegisterHostItems) registerHostItems = nullptr;
  decltype(&MarloInitialize) marloInitialize = nullptr;
  decltype(&DataInitialized) dataInitialized = nullptr;
  decltype(&StartupFullscreenDecision) startupFullscreenDecision = nullptr;
  decltype(&CustomStretchBlt) customStretchBlt = nullptr;
  decltype(&GetFullscreenRect) getFullscreenRect = nullptr;
  decltype(&SetMoviePosition) setMoviePosition = nullptr;
  decltype(&ATBHandlerMain) atbHandlerMain = nullptr;
  decltype(&HandleNameRepl) handleNameRepl = nullptr;
  decltype(&CustomGameWndProc) customGameWndProc = nullptr;
  decltype(&F5Handler) f5Handler = nullptr;
  bool complete() const;
};

// Loads oriel_rt.dll from the host's folder (fresh process-wide state) and
// registers the fake host's items (none with registerItems false). The game
// window's messages then pass through CustomGameWndProc, with a system menu
// reset to the system's own unless `keepSystemMenu` (as a host that frees and
// loads the library again keeps it).
Library loadLibrary(bool registerItems = true, bool keepSystemMenu = false);
void unloadLibrary(Library& library);
// Unload, store `settings` (none when empty), load again, initialize.
Library reloadWithSettings(Library& library, const std::vector<uint8_t>& settings);

// One frame of `fromWidth` x `fromHeight` presented through the library's
// CustomStretchBlt into a memory bitmap of `toWidth` x `toHeight`; the
// stretch mode it left on the target (its smoothing setting).
int presentThroughLibrary(const Library& library, int fromWidth, int fromHeight, int toWidth, int toHeight);

// A 16-byte settings value with the given fields.
std::vector<uint8_t> settingsBytes(uint8_t fullscreen, int32_t scale, uint8_t windowSmooth, uint8_t useDirectDraw,
                                   uint8_t allowUneven, uint8_t ignoreAspect, uint8_t fullscreenSmooth,
                                   uint8_t showFps);

}  // namespace harness
