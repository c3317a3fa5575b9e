#include "runtime_ext/win32/SettingsDialogs.h"

#include <commctrl.h>

#include "runtime_ext/SettingsDialogModel.h"
#include "runtime_ext/VolumeDialogSession.h"
#include "runtime_ext/win32/ModalDialog.h"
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

int32_t trackbarPosition(HWND dialogWindow) {
  return static_cast<int32_t>(SendDlgItemMessageA(dialogWindow, dialog::kVolumeTrackbar, TBM_GETPOS, 0, 0));
}

// What a dialog procedure keeps of its own run; set at WM_INITDIALOG from
// the parameter of runModalDialog.
template <typename Run>
Run* runOf(HWND dialogWindow) {
  return reinterpret_cast<Run*>(GetWindowLongPtrW(dialogWindow, DWLP_USER));
}

template <typename Run>
Run* startRun(HWND dialogWindow, LPARAM parameter) {
  SetWindowLongPtrW(dialogWindow, DWLP_USER, parameter);
  return reinterpret_cast<Run*>(parameter);
}

INT_PTR CALLBACK volumeDialogProc(HWND dialogWindow, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* session = startRun<VolumeDialogSession>(dialogWindow, lParam);
    runtime().volumeDialog = dialogWindow;
    const int32_t volume = session->open();
    HWND trackbar = GetDlgItem(dialogWindow, dialog::kVolumeTrackbar);
    SendMessageA(trackbar, TBM_SETRANGE, TRUE, MAKELPARAM(0, kMaxVolume));
    SendMessageA(trackbar, TBM_SETPAGESIZE, 0, kVolumePage);
    SendMessageA(trackbar, TBM_SETTICFREQ, kVolumeTickFrequency, 0);
    SendMessageA(trackbar, TBM_SETPOS, TRUE, volume);
    return TRUE;
  }
  auto* session = runOf<VolumeDialogSession>(dialogWindow);
  if (session == nullptr) {
    return FALSE;
  }
  switch (message) {
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialogWindow, dialog::kVolumeTrackbar) &&
          LOWORD(wParam) <= kLastMovingScrollCode) {
        session->move(trackbarPosition(dialogWindow));
      }
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) {
        return FALSE;
      }
      if (LOWORD(wParam) == IDOK) {
        session->accept(trackbarPosition(dialogWindow));
        EndDialog(dialogWindow, 1);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        SendMessageA(dialogWindow, WM_CLOSE, 0, 0);
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      session->endWithoutOk();
      EndDialog(dialogWindow, 0);
      return TRUE;
    case WM_DESTROY:
      // However the dialog ended (EndDialog from elsewhere, destroyed with
      // its owner, a WM_QUIT), it ends here; without OK the volume goes back.
      session->endWithoutOk();
      runtime().volumeDialog = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

void runVolumeDialog(HWND owner) {
  INITCOMMONCONTROLSEX classes{};
  classes.dwSize = sizeof classes;
  classes.dwICC = ICC_BAR_CLASSES;
  InitCommonControlsEx(&classes);
  VolumeDialogSession session(systemVolume());
  runModalDialog(runtime().module, dialog::kVolumeDialog, owner, volumeDialogProc,
                 reinterpret_cast<LPARAM>(&session));
}

// One run of the settings dialog.
struct SettingsRun {
  bool accepted = false;
  bool volumeOpen = false;
};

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
  if (message == WM_INITDIALOG) {
    startRun<SettingsRun>(dialogWindow, lParam);
    runtime().settingsDialog = dialogWindow;
    initSettingsDialog(dialogWindow);
    return FALSE;
  }
  auto* run = runOf<SettingsRun>(dialogWindow);
  if (run == nullptr) {
    return FALSE;
  }
  switch (message) {
    case WM_COMMAND: {
      if (HIWORD(wParam) != BN_CLICKED) {
        return FALSE;
      }
      const int id = LOWORD(wParam);
      if (changesEnabling(id)) {
        applyEnabling(dialogWindow);
      } else if (id == dialog::kVolumeButton) {
        // A click that arrives while the volume dialog is open (the settings
        // dialog is disabled then, but a queued click still gets through).
        if (run->volumeOpen) {
          bringOpenDialogToFront();
        } else {
          run->volumeOpen = true;
          runVolumeDialog(dialogWindow);
          run->volumeOpen = false;
        }
      } else if (id == IDOK) {
        acceptSettings(dialogWindow);
        run->accepted = true;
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
    case WM_DESTROY:
      runtime().settingsDialog = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

INT_PTR runSettingsDialog(HWND owner) {
  SettingsRun run;
  const INT_PTR result = runModalDialog(runtime().module, dialog::kSettingsDialog, owner, settingsDialogProc,
                                        reinterpret_cast<LPARAM>(&run));
  if (result == -1) {
    return -1;
  }
  // The dialog's own result is not trusted: EndDialog from elsewhere can
  // give any, and a WM_QUIT ends the loop with whatever was set last.
  return run.accepted ? 1 : 0;
}

void bringOpenDialogToFront() {
  const Runtime& state = runtime();
  HWND front = state.volumeDialog != nullptr ? state.volumeDialog : state.settingsDialog;
  if (front != nullptr) {
    SetForegroundWindow(front);
  }
}

}  // namespace oriel
