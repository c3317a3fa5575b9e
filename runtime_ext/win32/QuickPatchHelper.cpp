/*
 * Runs a background thread that polls two keys while the game window is in front: F1 copies the
 * host code region into a baseline buffer, and F2 compares the live region with that baseline and
 * puts the resulting patch text on the clipboard. startQuickPatchHelper fills the first baseline
 * before it creates the thread, so F2 has something to compare with even if F1 was never pressed.
 * The region pointer and the buffer reach the thread in one heap block, which stays allocated once
 * the thread runs.
 */
#include "runtime_ext/win32/QuickPatchHelper.h"

#include <windows.h>

#include <cstring>

#include "runtime_ext/QuickPatch.h"
#include "runtime_ext/win32/Runtime.h"

namespace oriel {

namespace {

constexpr DWORD kPollInterval = 100;

struct HelperContext {
  const uint8_t* region = nullptr;
  uint8_t* baseline = nullptr;
};

// The high bit means the key is down at this moment. A tap that begins and ends between two polls,
// 100 ms apart, goes unseen.
bool isDown(int key) {
  return (GetAsyncKeyState(key) & 0x8000) != 0;
}

void showMessage(HWND owner, const std::string& text) {
  MessageBoxA(owner, text.c_str(), kQuickPatchCaption, MB_OK | MB_ICONINFORMATION);
}

// Whole region committed and readable: the helper only ever reads it.
bool regionIsReadable(const uint8_t* start, std::size_t size) {
  const uint8_t* position = start;
  // VirtualQuery describes a run of pages with equal state and protection, so each turn jumps to
  // the end of that run, which may lie past the region's end. One unsuitable run fails the whole
  // check.
  while (position < start + size) {
    MEMORY_BASIC_INFORMATION info{};
    if (VirtualQuery(position, &info, sizeof info) == 0 || info.State != MEM_COMMIT ||
        (info.Protect & (PAGE_NOACCESS | PAGE_GUARD)) != 0) {
      return false;
    }
    position = static_cast<const uint8_t*>(info.BaseAddress) + info.RegionSize;
  }
  return true;
}

DWORD WINAPI helperMain(void* parameter) {
  HelperContext& context = *static_cast<HelperContext*>(parameter);
  for (;;) {
    Sleep(kPollInterval);
    HWND game = hostGameWindow();
    // GetAsyncKeyState reports keys pressed in other programs too; this test keeps F1 and F2 from
    // acting there.
    if (game == nullptr || GetForegroundWindow() != game) {
      continue;
    }
    if (isDown(VK_F1)) {
      std::memcpy(context.baseline, context.region, kCodeRegionSize);
      // The message box blocks this thread, so no key is polled until the user closes it.
      showMessage(game, kBaselineTakenMessage);
    }
    if (isDown(VK_F2)) {
      const bool reverse = isDown(VK_SHIFT);
      const std::string definition = buildQuickPatchDefinition(context.baseline, context.region,
                                                               kCodeRegionSize, kCodeRegionAddress, reverse);
      if (definition.empty()) {
        showMessage(game, kNothingChangedMessage);
      } else {
        copyTextToClipboard(definition);
        showMessage(game, quickPatchMessage(definition, reverse));
      }
    }
  }
}

}  // namespace

bool startQuickPatchHelper() {
  Runtime& state = runtime();
  if (state.helperStarted) {
    return true;
  }
  const uint8_t* region = hostCodeRegion().bytes();
  if (!regionIsReadable(region, kCodeRegionSize)) {
    return false;
  }
  // The thread runs until the process ends, so the library must stay loaded
  // even if the host frees it.
  HMODULE pinned = nullptr;
  // With the FROM_ADDRESS flag the second argument is an address inside the module, not a name.
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                          reinterpret_cast<LPCSTR>(&helperMain), &pinned)) {
    return false;
  }
  // HeapAlloc runs no constructor, so the member defaults of HelperContext do not apply; both
  // fields are assigned below before the thread can read them.
  auto* context = static_cast<HelperContext*>(HeapAlloc(GetProcessHeap(), 0, sizeof(HelperContext)));
  auto* baseline = static_cast<uint8_t*>(HeapAlloc(GetProcessHeap(), 0, kCodeRegionSize));
  if (context == nullptr || baseline == nullptr) {
    HeapFree(GetProcessHeap(), 0, context);
    HeapFree(GetProcessHeap(), 0, baseline);
    return false;
  }
  std::memcpy(baseline, region, kCodeRegionSize);
  context->region = region;
  context->baseline = baseline;
  HANDLE thread = CreateThread(nullptr, 0, helperMain, context, 0, nullptr);
  if (thread == nullptr) {
    HeapFree(GetProcessHeap(), 0, context);
    HeapFree(GetProcessHeap(), 0, baseline);
    return false;
  }
  CloseHandle(thread);
  // Set only after the thread exists, so a failed start can be tried again.
  state.helperStarted = true;
  return true;
}

bool copyTextToClipboard(const std::string& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (block == nullptr) {
    return false;
  }
  void* bytes = GlobalLock(block);
  if (bytes == nullptr) {
    GlobalFree(block);
    return false;
  }
  std::memcpy(bytes, text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  if (!OpenClipboard(nullptr)) {
    GlobalFree(block);
    return false;
  }
  EmptyClipboard();
  const bool placed = SetClipboardData(CF_TEXT, block) != nullptr;
  CloseClipboard();
  if (!placed) {
    // Still ours: the clipboard did not take it.
    GlobalFree(block);
  }
  return placed;
}

}  // namespace oriel
