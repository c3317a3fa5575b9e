/*
 * Plays the user in front of modal dialogs from a second thread, because the thread that opens one
 * does not come back until it ends. A DialogDriver starts that thread, which polls the top-level
 * windows for the caption and runs the script on the dialog it finds; finish joins the thread and
 * tells whether the dialog showed. The driver must therefore exist before the call that opens the
 * dialog. The free functions reach controls by dialog handle and control id through window
 * messages, and they wait by polling with a time limit.
 */
#include "tests/runtime_ext/wine/DialogDriver.h"

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/runtime_ext/wine/Checks.h"

namespace harness {

const wchar_t* const kSettingsCaption = L"\u904A\u6232\u9078\u9805\u8A2D\u5B9A";
const wchar_t* const kVolumeCaption = L"\u97F3\u91CF";

namespace {

// Generous: under emulation the first dialog with East Asian text can take
// many seconds while the font fallback is set up.
constexpr DWORD kDialogTimeout = 60000;

struct DialogSearch {
  const wchar_t* caption;
  HWND found;
};

// A dialog of this process with that caption.
bool isOurDialog(HWND window, const wchar_t* caption) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t className[16] = {};
  wchar_t title[64] = {};
  GetClassNameW(window, className, 16);
  GetWindowTextW(window, title, 64);
  // #32770 is the window class of system dialog boxes. The title is cut at 63 characters, so a
  // longer caption would not match.
  return process == GetCurrentProcessId() && lstrcmpW(className, L"#32770") == 0 && lstrcmpW(title, caption) == 0;
}

BOOL CALLBACK findDialog(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<DialogSearch*>(parameter);
  // A dialog exists before it is shown, while WM_INITDIALOG still runs; asking for visibility
  // keeps a script from acting on one that is half set up.
  if (isOurDialog(window, search.caption) && IsWindowVisible(window)) {
    search.found = window;
    return FALSE;
  }
  return TRUE;
}

struct DialogCount {
  const wchar_t* caption;
  int count;
};

BOOL CALLBACK countDialog(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<DialogCount*>(parameter);
  if (isOurDialog(window, search.caption)) ++search.count;
  return TRUE;
}

struct DialogList {
  std::string described;
  std::vector<HWND> dialogs;
};

BOOL CALLBACK listDialogs(HWND window, LPARAM parameter) {
  auto& list = *reinterpret_cast<DialogList*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (process == GetCurrentProcessId() && lstrcmpW(className, L"#32770") == 0) {
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    std::string hex;
    // Hex code units keep the narrow output readable in any code page: the volume caption, when
    // visible, is listed as [97F3 91CF visible].
    for (const wchar_t* c = title; *c != 0; ++c) {
      hex += format("%04X ", static_cast<unsigned>(*c));
    }
    list.described += format("[%s%s] ", hex.c_str(), IsWindowVisible(window) ? "visible" : "hidden");
    list.dialogs.push_back(window);
  }
  return TRUE;
}

}  // namespace

bool settingsDialog(const Library& library, std::function<void(HWND)> script) {
  DialogDriver driver(kSettingsCaption, std::move(script));
  library.f5Handler();
  return driver.finish();
}

void runDialog(const Library& library, std::function<void(HWND)> script) {
  check(settingsDialog(library, std::move(script)), "settings dialog shows");
}

HWND waitForDialog(const wchar_t* caption) {
  const DWORD start = GetTickCount();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
  // 0x20, so 32 ms.
  while (GetTickCount() - start < kDialogTimeout) {
    DialogSearch search{caption, nullptr};
    EnumWindows(findDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) {
      return search.found;
    }
    Sleep(20);
  }
  return nullptr;
}

DialogDriver::DialogDriver(const wchar_t* caption, std::function<void(HWND)> script)
    : caption_(caption), script_(std::move(script)) {
  // The thread reads caption_ and script_ through this, so it starts only after both are set. The
  // caption pointer is kept, not its text, and must outlive the driver.
  thread_ = CreateThread(nullptr, 0, run, this, 0, nullptr);
}

DialogDriver::~DialogDriver() {
  finish();
}

DWORD WINAPI DialogDriver::run(void* self) {
  auto& driver = *static_cast<DialogDriver*>(self);
  HWND dialog = waitForDialog(driver.caption_);
  // Written before the script runs and read by finish after the join, so it needs no lock.
  driver.found_ = dialog != nullptr;
  if (dialog != nullptr) {
    driver.script_(dialog);
    return 0;
  }
  // A modal dialog nobody ends would hold the host thread for good: say what
  // shows instead and close it, so that the remaining checks still run.
  DialogList list;
  EnumWindows(listDialogs, reinterpret_cast<LPARAM>(&list));
  std::printf("note: expected dialog not found; dialogs of this process: %s\n",
              list.described.empty() ? "none" : list.described.c_str());
  std::fflush(stdout);
  for (HWND other : list.dialogs) {
    PostMessageW(other, WM_CLOSE, 0, 0);
  }
  return 0;
}

bool DialogDriver::finish() {
  // A second call finds no thread and returns the same answer, which lets the destructor call
  // finish again. The wait has no limit, so a script has to return.
  if (thread_ != nullptr) {
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
  }
  return found_;
}

void click(HWND dialog, int id) {
  SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

void clickLater(HWND dialog, int id) {
  PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

bool isChecked(HWND dialog, int id) {
  return SendMessageW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool isEnabled(HWND dialog, int id) {
  return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

int countDialogs(const wchar_t* caption) {
  DialogCount search{caption, 0};
  EnumWindows(countDialog, reinterpret_cast<LPARAM>(&search));
  return search.count;
}

bool waitGone(HWND window) {
  return waitUntil([window] { return IsWindow(window) == FALSE; });
}

bool waitUntil(const std::function<bool()>& condition) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > 10000) {
      return false;
    }
    Sleep(20);
  }
  return true;
}

void moveTrackbar(HWND volumeDialog, int position) {
  HWND trackbar = GetDlgItem(volumeDialog, 1102);
  SendMessageW(trackbar, TBM_SETPOS, TRUE, position);
  // TBM_SETPOS does not notify the parent, so the scroll message is sent by hand, with the
  // position in the high word.
  SendMessageW(volumeDialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, position), reinterpret_cast<LPARAM>(trackbar));
}

HWND openVolumeDialog(HWND settings, int& opened) {
  // Queued, because a sent click would return only after the volume dialog had ended.
  clickLater(settings, 1022);
  HWND volume = waitForDialog(kVolumeCaption);
  if (volume != nullptr) {
    // Left untouched when no dialog shows, so a caller can preset a value that means not opened.
    opened = static_cast<int>(SendMessageW(GetDlgItem(volume, 1102), TBM_GETPOS, 0, 0));
  }
  return volume;
}

}  // namespace harness
