/*
 * Start-up work that fills the shared runtime before the host begins drawing. The steps are
 * independent enough that a failed one does not stop the rest: a missing title entry gives the
 * default title, and code that cannot be made writable leaves the patch set's region unchanged.
 * The result is 1 even then.
 */
#include <windows.h>

#include <string>
#include <vector>

#include "runtime_ext/HostSettingsFile.h"
#include "runtime_ext/KeyRelease.h"
#include "runtime_ext/win32/EmbeddedFonts.h"
#include "runtime_ext/win32/Exports.h"
#include "runtime_ext/win32/QuickPatchHelper.h"
#include "runtime_ext/win32/RegistrySettingsStore.h"
#include "runtime_ext/win32/Runtime.h"

namespace oriel {

namespace {

constexpr DWORD kTitleBufferSize = 4096;

std::string hostExecutablePath() {
  std::vector<char> path(32768, '\0');
  const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
  // A return equal to the buffer size means the path was cut short and 0 means failure; both give
  // an empty string.
  return std::string(path.data(), length < path.size() ? length : 0);
}

std::string readGameTitle() {
  std::vector<char> title(kTitleBufferSize, '\0');
  GetPrivateProfileStringA(kHostSettingsSection, kGameTitleKey, kDefaultGameTitle, title.data(), kTitleBufferSize,
                           hostSettingsFileBeside(hostExecutablePath()).c_str());
  return std::string(title.data());
}

void disableGhosting() {
  // Looked up at run time, so a user32 without this function skips the call instead of keeping the
  // DLL from loading.
  HMODULE user32 = GetModuleHandleA("user32.dll");
  if (user32 == nullptr) {
    return;
  }
  using DisableGhostingFn = void(WINAPI*)(void);
  auto disable = reinterpret_cast<DisableGhostingFn>(
      reinterpret_cast<void*>(GetProcAddress(user32, "DisableProcessWindowsGhosting")));
  if (disable != nullptr) {
    disable();
  }
}

void releaseHeldKeys() {
  for (uint8_t key : keysToRelease()) {
    keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
  }
}

// Makes the host code writable and, when that worked, lets the patch set
// write into it. Without the region nothing is ever written.
void openHostCode() {
  DWORD previous = 0;
  void* start = reinterpret_cast<void*>(static_cast<uintptr_t>(kCodeRegionAddress));
  // The old protection is not used again, but VirtualProtect fails without a place to store it.
  // Execute access stays included because the host goes on running this code.
  if (VirtualProtect(start, kCodeRegionSize, PAGE_EXECUTE_READWRITE, &previous)) {
    runtime().patches.setRegion(hostCodeRegion());
  }
}

}  // namespace

}  // namespace oriel

extern "C" uint8_t __stdcall MarloInitialize(int32_t reason) {
  using namespace oriel;
  if (reason != 1) {
    return 0;
  }
  Runtime& state = runtime();
  state.title = readGameTitle();
  disableGhosting();
  registerEmbeddedFonts(state.module);
  releaseHeldKeys();
  // Has to precede StartupFullscreenDecision, which may switch on the patches that write into this
  // region.
  openHostCode();
  loadStoredVideoSettings(state.settings);
  if (wantsQuickPatchHelper(GetCommandLineA())) {
    startQuickPatchHelper();
  }
  return 1;
}
