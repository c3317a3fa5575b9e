#include <windows.h>

#include "runtime_ext/PresentationRules.h"
#include "runtime_ext/SettingsDialogModel.h"
#include "runtime_ext/win32/Exports.h"
#include "runtime_ext/win32/LibraryHold.h"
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

// The menu is asked rather than a flag of the library: a library freed and
// loaded again in the same process finds the entry its first load added.
void addSettingsMenuEntry(HWND window) {
  HMENU menu = GetSystemMenu(window, FALSE);
  if (menu != nullptr && GetMenuState(menu, dialog::kSettingsMenuCommand, MF_BYCOMMAND) == static_cast<UINT>(-1)) {
    InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, dialog::kSettingsMenuCommand, kSettingsMenuText);
    InsertMenuA(menu, 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  }
}

// The first window whose messages come through is served: it gets the menu
// entry and the foreground timer. A host that destroys that window and makes
// another has the new one served the same way.
void serveWindow(Runtime& state, HWND window) {
  HWND served = state.servedWindow.load();
  if (served == window || (served != nullptr && IsWindow(served))) {
    return;
  }
  state.servedWindow.store(window);
  addSettingsMenuEntry(window);
  // The same timer id again (a library loaded again) replaces the timer.
  SetTimer(window, kForegroundTimer, kForegroundInterval, nullptr);
}

void setTopMost(HWND window, bool on) {
  SetWindowPos(window, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, kKeepPlace);
}

// In full screen the game window is top-most while it is in front and not
// otherwise. The switch made at activation can be lost: under Wine it fails
// while an owned window of another thread (a quick-patch box) is going away.
// The foreground check puts it right then.
void keepTopMostRight(HWND window, bool inFront) {
  const bool topMost = (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  if (hostIsFullscreen() && topMost != inFront) {
    setTopMost(window, inFront);
  }
}

}  // namespace

}  // namespace oriel

extern "C" LRESULT __stdcall CustomGameWndProc(WNDPROC previous, HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  using namespace oriel;
  const LibraryCall call(__builtin_frame_address(0), __builtin_return_address(0));
  Runtime& state = runtime();
  serveWindow(state, window);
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
        setTopMost(window, LOWORD(wParam) != WA_INACTIVE);
      }
      break;
    case WM_TIMER: {
      const bool inFront = GetForegroundWindow() == window;
      hostSetForegroundFlag(inFront);
      keepTopMostRight(window, inFront);
      break;
    }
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
  const LibraryCall call(__builtin_frame_address(0), __builtin_return_address(0));
  Runtime& state = runtime();
  if (state.settingsOpen) {
    // The key or the menu entry again while the dialog is open: a second
    // dialog would take the first one's record of the mode to return to.
    bringOpenDialogToFront();
    return;
  }
  state.settingsOpen = true;
  VideoSettings& settings = state.settings;
  settings.fullscreen = hostIsFullscreen() ? 1 : 0;
  settings.windowScale = hostWindowSizeIndex() + 1;
  if (settings.fullscreen) {
    // Out of full screen first, so that the dialog can be seen.
    hostSetFullscreen(false);
  }
  HWND game = hostGameWindow();
  // The host's code runs under the dialog and may free the library.
  holdLibraryUntilOutermostReturn();
  const INT_PTR result = runSettingsDialog(game);
  state.settingsOpen = false;
  HWND now = hostGameWindow();
  if (game != nullptr && !IsWindow(now)) {
    // The host's window went away under the dialog: there is no window left
    // to size or to switch, and the host's routines are not asked to.
    return;
  }
  if (result != 0) {
    switchBuiltInPatches(settings.useDirectDraw == 0);
    hostSetWindowSizeIndex(windowSizeIndexFor(settings.windowScale));
    if (!settings.showFps) {
      if (now != nullptr) {
        SetWindowTextA(now, state.title.c_str());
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
    // Activated while still a window, it missed the top-most switch that
    // activation brings in full screen.
    if (now != nullptr && hostIsFullscreen()) {
      setTopMost(now, GetActiveWindow() == now);
    }
  }
}
