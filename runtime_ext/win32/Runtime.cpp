/*
 * Holds the library's process-wide state and reaches the host through a table of data pointers and
 * routines. The functions that use the table take a copy under the lock and follow its pointers
 * only after the lock is released, so a host routine may call back into the library without
 * holding up other threads. A null entry leads to a stored setting, a system query, zero or no
 * call, depending on the function. runtime() dereferences the instance directly, so createRuntime
 * has to come first; the host table is a separate global and does not need it.
 */
#include "runtime_ext/win32/Runtime.h"

#include <cstring>

#include "runtime_ext/PresentationRules.h"

namespace oriel {

namespace {

static_assert(sizeof(OrielHostItems) >= kFirstHostItemsSize, "the table only ever grows");

Runtime* instance = nullptr;

// The host table is read by the quick-patch helper thread too; every access
// copies it under this lock (a critical section, which older systems have
// as well).
class HostLock {
public:
  HostLock() { InitializeCriticalSection(&section_); }
  ~HostLock() { DeleteCriticalSection(&section_); }
  HostLock(const HostLock&) = delete;
  HostLock& operator=(const HostLock&) = delete;
  void lock() { EnterCriticalSection(&section_); }
  void unlock() { LeaveCriticalSection(&section_); }

private:
  CRITICAL_SECTION section_;
};

HostLock hostLock;
OrielHostItems hostTable{};

struct WindowSearch {
  DWORD process = 0;
  HWND found = nullptr;
};

// Returning FALSE ends the enumeration at the first match. The owner test passes over dialogs and
// message boxes that belong to another window.
BOOL CALLBACK findProcessWindow(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<WindowSearch*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == search.process && IsWindowVisible(window) && GetWindow(window, GW_OWNER) == nullptr) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

// The first visible top-level window of this process that no other window owns.
HWND processMainWindow() {
  WindowSearch search;
  search.process = GetCurrentProcessId();
  EnumWindows(findProcessWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The size of the display that the game window is on (the primary one when
// there is no window yet).
SIZE gameDisplaySize() {
  // Stays 0 by 0 when the monitor query fails, which switchBuiltInPatches takes as an unknown
  // size.
  SIZE size{0, 0};
  HMONITOR monitor = MonitorFromWindow(hostGameWindow(), MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (monitor != nullptr && GetMonitorInfoA(monitor, &info)) {
    // Monitor rectangles are in virtual-screen coordinates: a second display may span 1920 to
    // 3840, which gives a width of 1920, so the right edge alone would be wrong.
    size.cx = info.rcMonitor.right - info.rcMonitor.left;
    size.cy = info.rcMonitor.bottom - info.rcMonitor.top;
  }
  return size;
}

}  // namespace

bool setHostItems(const OrielHostItems* items) {
  // Starts zeroed, so a null argument stores a table whose entries are all null.
  OrielHostItems copy{};
  if (items != nullptr) {
    if (items->size < kFirstHostItemsSize) {
      return false;
    }
    // Copy what both sides know: a newer table's extra fields are not read,
    // an older table's missing fields stay null.
    std::memcpy(&copy, items, items->size < sizeof copy ? items->size : sizeof copy);
    // Records the library's own table size, not the caller's. A first-version table of 13 * 4 = 52
    // bytes has just those bytes copied, and later fields stay null.
    copy.size = sizeof copy;
  }
  hostLock.lock();
  hostTable = copy;
  hostLock.unlock();
  return true;
}

OrielHostItems hostItems() {
  hostLock.lock();
  const OrielHostItems copy = hostTable;
  hostLock.unlock();
  return copy;
}

Runtime& runtime() {
  return *instance;
}

// Any earlier instance is replaced, so references obtained from runtime() before this call become
// invalid.
void createRuntime(HMODULE module) {
  delete instance;
  instance = new Runtime();
  instance->module = module;
}

void destroyRuntime() {
  delete instance;
  instance = nullptr;
}

bool hostHasFullscreenFlag() {
  return hostItems().fullscreen != nullptr;
}

bool hostIsFullscreen() {
  const uint8_t* flag = hostItems().fullscreen;
  return flag != nullptr ? *flag != 0 : runtime().settings.fullscreen != 0;
}

void hostSetFullscreenFlag(bool on) {
  if (uint8_t* flag = hostItems().fullscreen) {
    *flag = on ? 1 : 0;
  }
}

void hostSetWindowSizeIndex(uint8_t index) {
  if (uint8_t* value = hostItems().windowSizeIndex) {
    *value = index;
  }
}

uint8_t hostWindowSizeIndex() {
  const uint8_t* value = hostItems().windowSizeIndex;
  return value != nullptr ? *value : windowSizeIndexFor(runtime().settings.windowScale);
}

int32_t hostFrameRate() {
  const int32_t* value = hostItems().framesLastSecond;
  return value != nullptr ? *value : 0;
}

void hostSetForegroundFlag(bool on) {
  if (uint8_t* flag = hostItems().foreground) {
    *flag = on ? 1 : 0;
  }
}

// Tries the host's routine first, then the window recorded by the window procedure, then a search
// of the process's windows. The instance is tested because this can run when no runtime exists;
// servedWindow is atomic because the helper thread reads it too.
HWND hostGameWindow() {
  const OrielHostItems host = hostItems();
  if (host.gameWindow != nullptr) {
    if (HWND window = host.gameWindow(host.displayState)) {
      return window;
    }
  }
  if (instance != nullptr) {
    if (HWND served = instance->servedWindow.load()) {
      return served;
    }
  }
  return processMainWindow();
}

void hostSetFullscreen(bool on) {
  const OrielHostItems host = hostItems();
  if (host.setFullscreen != nullptr) {
    host.setFullscreen(host.displayState, on ? 1 : 0);
  }
}

void hostApplyWindowSize() {
  const OrielHostItems host = hostItems();
  if (host.applyWindowSize != nullptr) {
    host.applyWindowSize(host.displayState);
  }
}

int32_t hostScreenWidth() {
  const OrielHostItems host = hostItems();
  // A zero or negative answer counts as unknown, just like a missing routine: a host that returns
  // 0 on a 1920-pixel-wide display yields 1920.
  const int32_t width = host.screenWidth != nullptr ? host.screenWidth() : 0;
  return width > 0 ? width : gameDisplaySize().cx;
}

int32_t hostScreenHeight() {
  const OrielHostItems host = hostItems();
  const int32_t height = host.screenHeight != nullptr ? host.screenHeight() : 0;
  return height > 0 ? height : gameDisplaySize().cy;
}

int32_t hostReadVariable(int32_t identifier) {
  const OrielHostItems host = hostItems();
  return host.readVariable != nullptr ? host.readVariable(identifier) : 0;
}

void hostAssignString(void* destination, const char* text) {
  const OrielHostItems host = hostItems();
  if (host.assignString != nullptr) {
    host.assignString(destination, text);
  }
}

CodeRegion hostCodeRegion() {
  return CodeRegion(reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(kCodeRegionAddress)),
                    kCodeRegionAddress, kCodeRegionSize);
}

bool switchBuiltInPatches(bool on) {
  // The conditions guard switching on only. Switching off goes straight to the patch set, so it
  // still works after the host table has been cleared.
  if (on) {
    const char* missing = nullptr;
    if (!hostHasFullscreenFlag()) {
      missing = "the host table has no full-screen byte";
    } else if (hostScreenWidth() <= 0 || hostScreenHeight() <= 0) {
      missing = "no screen size is known";
    }
    if (missing != nullptr) {
      OutputDebugStringA((std::string("oriel_rt: built-in code changes left off: ") + missing + "\n").c_str());
      return false;
    }
  }
  return runtime().patches.enable(on);
}

}  // namespace oriel
