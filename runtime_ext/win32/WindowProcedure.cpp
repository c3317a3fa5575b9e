#include <windows.h>

#include "runtime_ext/PresentationRules.h"
#include "runtime_ext/SettingsDialogModel.h"
#include "runtime_ext/win32/Exports.h"
#include "runtime_ext/win32/Runtime.h"
#include "runtime_ext/win32/SettingsDialogs.h"

namespace oriel {

namespace {

// The system menu entry: the settings dialog's caption, "... ", a tab and
// "F5", in Big5 (code page 950) for the ANSI menu function.
const char kSettingsMenuText[] =
    "\xB9\x43\xC0\xB8\xBF\xEF\xB6\xB5\xB3\x5D\xA9\x77"  // the caption
    "... \tF5";

// The foreground check runs on a timer of its own; the id spells "ORTF" so
// that it stays clear of the small ids a host numbers its timers with.
constexpr UINT_PTR kForegroundTimer = 0x4F525446;
constexpr UINT kForegroundInterval = 100;

constexpr UINT kKeepPlace = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOCOPYBITS;

void addSettingsMenuEntry(HWND window) {
  if (HMENU menu = GetSystemMenu(window, FALSE)) {
    InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, dialog::kSettingsMenuCommand, kSettingsMenuText);
    InsertMenuA(menu, 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  }
  SetTimer(window, kForegroundTimer, kForegroundInterval, nullptr);
}

}  // namespace

}  // namespace oriel

extern "C" LRESULT __stdcall CustomGameWndProc(WNDPROC previous, HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  using namespace oriel;
  Runtime& state = runtime();
  if (state.menuPending) {
    state.menuPending = false;
    HWND expected = nullptr;
    state.servedWindow.compare_exchange_strong(expected, window);
    addSettingsMenuEntry(window);
  }
  switch (message) {
    case WM_WINDOWPOSCHANGED:
      // The call below may report a change of its own: it is not repeated.
      if (!hostIsFullscreen() && !state.adjustingZOrder) {
        state.adjustingZOrder = true;
        SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, kKeepPlace);
        state.adjustingZOrder = false;
      }
      break;
    case WM_ACTIVATE:
      if (hostIsFullscreen()) {
        SetWindowPos(window, LOWORD(wParam) != WA_INACTIVE ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, kKeepPlace);
      }
      break;
    case WM_TIMER:
      hostSetForegroundFlag(GetForegroundWindow() == window);
      break;
    case WM_SYSCOMMAND:
      if (wParam == static_cast<WPARAM>(dialog::kSettingsMenuCommand)) {
        F5Handler();
      }
      break;
    default:
      break;
  }
  if (previous == nullptr) {
    return DefWindowProcA(window, message, wParam, lParam);
  }
  return CallWindowProcA(previous, window, message, wParam, lParam);
}

extern "C" void __stdcall F5Handler(void) {
  using namespace oriel;
  Runtime& state = runtime();
  VideoSettings& settings = state.settings;
  settings.fullscreen = hostIsFullscreen() ? 1 : 0;
  settings.windowScale = hostWindowSizeIndex() + 1;
  if (settings.fullscreen) {
    // Out of full screen first, so that the dialog can be seen.
    hostSetFullscreen(false);
  }
  HWND game = hostGameWindow();
  if (runSettingsDialog(game) != 0) {
    switchBuiltInPatches(settings.useDirectDraw == 0);
    hostSetWindowSizeIndex(windowSizeIndexFor(settings.windowScale));
    if (!settings.showFps) {
      if (game != nullptr) {
        SetWindowTextA(game, state.title.c_str());
      }
      // Switched on again later, the rate must go back into the title even
      // if it has not changed meanwhile.
      state.lastShownRate = kNoRateShown;
    }
    if (!settings.fullscreen) {
      hostApplyWindowSize();
    }
  }
  if (settings.fullscreen) {
    hostSetFullscreen(true);
  }
}
