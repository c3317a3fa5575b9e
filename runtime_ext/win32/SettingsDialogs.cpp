/*
 * Runs two modal dialogs: the video settings and, opened from there, the volume. The settings
 * dialog fills its check boxes from the runtime state and copies them back only on OK, so Cancel
 * leaves the settings as they were. The volume dialog applies slider moves at once and, when
 * cancelled, writes back the volume read on opening. A volume accepted with its own OK therefore
 * stays even if the settings dialog is cancelled afterwards.
 */
#include "runtime_ext/win32/SettingsDialogs.h"

#include <commctrl.h>

#include "runtime_ext/SettingsDialogModel.h"
#include "runtime_ext/win32/RegistrySettingsStore.h"
#include "runtime_ext/win32/Runtime.h"
#include "runtime_ext/win32/SystemVolume.h"

namespace oriel {

namespace {

constexpr WPARAM kVolumePage = 50;
constexpr LPARAM kVolumeTickFrequency = 50;
// Trackbar scroll codes that move the position: line, page, thumb, top,
// bottom and the end of tracking (TB_LINEUP 0 to TB_ENDTRACK 8).
constexpr WORD kLastMovingScrollCode = TB_ENDTRACK;

// Reads the boxes as they stand on screen, which may differ from the stored settings until OK. A
// box in the indeterminate state counts as unchecked.
DialogChecks readChecks(HWND dialogWindow) {
  DialogChecks checks;
  for (int id : DialogChecks::kIds) {
    checks.setChecked(id, IsDlgButtonChecked(dialogWindow, id) == BST_CHECKED);
  }
  return checks;
}

// Works from the current boxes, not from the settings, so the controls follow each click before
// anything is accepted.
void applyEnabling(HWND dialogWindow) {
  const DialogEnabling enabling = enablingFor(readChecks(dialogWindow));
  EnableWindow(GetDlgItem(dialogWindow, dialog::kGdiOptionsLabel), enabling.gdiOptionsLabel);
  EnableWindow(GetDlgItem(dialogWindow, dialog::kAllowUneven), enabling.allowUneven);
  EnableWindow(GetDlgItem(dialogWindow, dialog::kFullscreenSmooth), enabling.fullscreenSmooth);
  EnableWindow(GetDlgItem(dialogWindow, dialog::kIgnoreAspect), enabling.ignoreAspect);
}

// The volume read when the volume dialog opened; -1 when it could not be read.
int32_t volumeOnOpening = -1;

int32_t trackbarPosition(HWND dialogWindow) {
  return static_cast<int32_t>(SendDlgItemMessageA(dialogWindow, dialog::kVolumeTrackbar, TBM_GETPOS, 0, 0));
}

INT_PTR CALLBACK volumeDialogProc(HWND dialogWindow, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      volumeOnOpening = systemVolume().getVolume();
      HWND trackbar = GetDlgItem(dialogWindow, dialog::kVolumeTrackbar);
      // The range must be set before the position, because a trackbar clamps the position to its
      // current range. An unreadable volume of -1 ends up at 0.
      SendMessageA(trackbar, TBM_SETRANGE, TRUE, MAKELPARAM(0, kMaxVolume));
      SendMessageA(trackbar, TBM_SETPAGESIZE, 0, kVolumePage);
      SendMessageA(trackbar, TBM_SETTICFREQ, kVolumeTickFrequency, 0);
      SendMessageA(trackbar, TBM_SETPOS, TRUE, volumeOnOpening);
      return TRUE;
    }
    case WM_HSCROLL:
      // lParam names the control that scrolled, so messages from other scrolling controls do not
      // change the volume.
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialogWindow, dialog::kVolumeTrackbar) &&
          LOWORD(wParam) <= kLastMovingScrollCode) {
        systemVolume().setVolume(trackbarPosition(dialogWindow));
      }
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) {
        return FALSE;
      }
      if (LOWORD(wParam) == IDOK) {
        systemVolume().setVolume(trackbarPosition(dialogWindow));
        EndDialog(dialogWindow, 1);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        // Cancel is sent through WM_CLOSE so that the button, Escape and the window's close box
        // share the one path that restores the volume.
        SendMessageA(dialogWindow, WM_CLOSE, 0, 0);
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      // A volume that could not be read is not "restored": writing -1 would
      // silence the game.
      if (volumeOnOpening >= 0) {
        systemVolume().setVolume(volumeOnOpening);
      }
      EndDialog(dialogWindow, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

void runVolumeDialog(HWND owner) {
  // The trackbar class has to be registered before the dialog is made; a template that uses an
  // unknown class cannot be created.
  INITCOMMONCONTROLSEX classes{};
  classes.dwSize = sizeof classes;
  classes.dwICC = ICC_BAR_CLASSES;
  InitCommonControlsEx(&classes);
  DialogBoxParamW(runtime().module, MAKEINTRESOURCEW(dialog::kVolumeDialog), owner, volumeDialogProc, 0);
}

void initSettingsDialog(HWND dialogWindow) {
  const Runtime& state = runtime();
  const DialogChecks checks = checksFromSettings(state.settings, state.saveAsDefault);
  for (int id : DialogChecks::kIds) {
    CheckDlgButton(dialogWindow, id, checks.checked(id) ? BST_CHECKED : BST_UNCHECKED);
  }
  // Must follow the loop, since it reads the boxes that the loop has just set.
  applyEnabling(dialogWindow);
}

void acceptSettings(HWND dialogWindow) {
  Runtime& state = runtime();
  settingsFromChecks(readChecks(dialogWindow), state.settings, state.saveAsDefault);
  // Tests the value just taken from the dialog. With the box cleared, the new settings last for
  // this run only and the stored ones stay untouched.
  if (state.saveAsDefault) {
    saveStoredVideoSettings(state.settings);
  }
}

INT_PTR CALLBACK settingsDialogProc(HWND dialogWindow, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  switch (message) {
    case WM_INITDIALOG:
      initSettingsDialog(dialogWindow);
      // FALSE tells the system not to set the keyboard focus itself.
      return FALSE;
    case WM_COMMAND: {
      // BN_CLICKED is 0, so Enter and Escape, which arrive as IDOK and IDCANCEL with a zero high
      // word, pass this test as well.
      if (HIWORD(wParam) != BN_CLICKED) {
        return FALSE;
      }
      const int id = LOWORD(wParam);
      if (changesEnabling(id)) {
        applyEnabling(dialogWindow);
      } else if (id == dialog::kVolumeButton) {
        runVolumeDialog(dialogWindow);
      } else if (id == IDOK) {
        acceptSettings(dialogWindow);
        EndDialog(dialogWindow, 1);
      } else if (id == IDCANCEL) {
        EndDialog(dialogWindow, 0);
      } else {
        return FALSE;
      }
      return TRUE;
    }
    case WM_CLOSE:
      EndDialog(dialogWindow, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

INT_PTR runSettingsDialog(HWND owner) {
  return DialogBoxParamW(runtime().module, MAKEINTRESOURCEW(dialog::kSettingsDialog), owner, settingsDialogProc, 0);
}

}  // namespace oriel
