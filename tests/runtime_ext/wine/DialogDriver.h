#pragma once

#include <windows.h>

#include <functional>

#include "tests/runtime_ext/wine/FakeHost.h"

namespace harness {

// Captions of the library's dialogs, as stored in its resources.
extern const wchar_t* const kSettingsCaption;  // video settings (1000)
extern const wchar_t* const kVolumeCaption;    // volume (1100)

// Plays the user on a thread of its own while this thread runs a modal
// dialog: waits for the dialog with `caption`, then runs `script` on it. The
// script ends the dialog (clickOk / clickCancel).
class DialogDriver {
public:
  DialogDriver(const wchar_t* caption, std::function<void(HWND)> script);
  ~DialogDriver();
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;

  // Waits for the script to end; false when the dialog never showed.
  bool finish();

private:
  static DWORD WINAPI run(void* self);

  const wchar_t* caption_;
  std::function<void(HWND)> script_;
  HANDLE thread_ = nullptr;
  bool found_ = false;
};

// Opens the settings with F5Handler while `script` plays the user; false when
// the dialog never showed. runDialog records that it showed as a check.
bool settingsDialog(const Library& library, std::function<void(HWND)> script);
void runDialog(const Library& library, std::function<void(HWND)> script);

// The dialog with `caption` of this process, once it shows (null after 60 s).
HWND waitForDialog(const wchar_t* caption);

// BM_CLICK on a control, as a mouse click would; returns when it is handled.
void click(HWND dialog, int id);
// The same, queued: for a control that opens a modal dialog of its own.
void clickLater(HWND dialog, int id);
bool isChecked(HWND dialog, int id);
bool isEnabled(HWND dialog, int id);

// The dialogs with `caption` of this process, shown or not.
int countDialogs(const wchar_t* caption);
// Waits until `window` is gone; false after 10 s.
bool waitGone(HWND window);
// Waits until `condition` holds; false after 10 s.
bool waitUntil(const std::function<bool()>& condition);

// Moves the volume trackbar as a drag does: position, then the scroll message.
void moveTrackbar(HWND volumeDialog, int position);
// Opens the volume dialog from the settings dialog and returns it (null when
// it does not show), with the trackbar's position on opening in `opened`.
HWND openVolumeDialog(HWND settings, int& opened);

}  // namespace harness
