#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime_ext/PatchDefinition.h"
#include "tests/runtime_ext/wine/Checks.h"
#include "tests/runtime_ext/wine/DialogDriver.h"
#include "tests/runtime_ext/wine/FakeHost.h"
#include "tests/runtime_ext/wine/HostChecks.h"

namespace harness {

namespace {

constexpr char kCaption[] = "RuzarOzadiDezera";
// In milliseconds, for a box to show and again for it to close. Five key presses that bring no box
// take 75 s, within the 150 s the watchdog grants this run.
constexpr DWORD kBoxTimeout = 15000;

// Keys go down and up in list order, so Shift has to stand before F2 to be held when F2 arrives.
void press(std::initializer_list<BYTE> keys, bool down) {
  for (BYTE key : keys) {
    keybd_event(key, 0, down ? 0 : KEYEVENTF_KEYUP, 0);
  }
}

// The helper's message box, once it shows; keeps this thread's messages
// flowing meanwhile (the box is owned by this thread's window). With `held`
// the keys are pressed again every quarter second, as a held key repeats:
// Wine takes the key state from the X server's keyboard when the focus comes
// back to a window, which has none of the injected presses.
HWND waitForBox(std::initializer_list<BYTE> held = {}) {
  const DWORD start = GetTickCount();
  DWORD pressed = start;
  while (GetTickCount() - start < kBoxTimeout) {
    pumpMessages();
    if (HWND box = FindWindowA(nullptr, kCaption)) {
      return box;
    }
    if (held.size() > 0 && GetTickCount() - pressed >= 250) {
      press(held, true);
      pressed = GetTickCount();
    }
    Sleep(20);
  }
  return nullptr;
}

BOOL CALLBACK collectText(HWND child, LPARAM param) {
  char className[32] = {};
  GetClassNameA(child, className, sizeof className);
  if (lstrcmpiA(className, "Static") == 0) {
    char text[4096] = {};
    GetWindowTextA(child, text, sizeof text);
    std::string& longest = *reinterpret_cast<std::string*>(param);
    // A message box may hold its icon in a Static control too, so the longest text is taken as the
    // message.
    if (std::strlen(text) > longest.size()) {
      longest = text;
    }
  }
  return TRUE;
}

std::string boxText(HWND box) {
  std::string text;
  EnumChildWindows(box, collectText, reinterpret_cast<LPARAM>(&text));
  return text;
}

void closeBox(HWND box) {
  // Posted rather than sent, so that this thread goes straight on to pump the messages its own
  // window gets while the box closes.
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  const DWORD start = GetTickCount();
  while (IsWindow(box) && GetTickCount() - start < kBoxTimeout) {
    pumpMessages();
    Sleep(20);
  }
}

std::string clipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) {
    return text;
  }
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
      text = bytes;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// Holds the keys until the helper's box shows, releases them, and returns
// the box's text ("" when no box came).
std::string pressAndReadBox(std::initializer_list<BYTE> keys) {
  SetForegroundWindow(host().window);
  press(keys, true);
  HWND box = waitForBox(keys);
  if (box == nullptr) {
    // Said in the text, so that the failing check shows why.
    HWND front = GetForegroundWindow();
    char title[64] = {};
    GetWindowTextA(front, title, sizeof title);
    const std::string why = format("(no box: front window %s \"%s\", first key %s)",
                                   front == host().window ? "the game's" : "another", title,
                                   (GetAsyncKeyState(*keys.begin()) & 0x8000) != 0 ? "down" : "up");
    press(keys, false);
    return why;
  }
  press(keys, false);
  pumpFor(200);
  const std::string text = boxText(box);
  closeBox(box);
  pumpFor(300);
  return text;
}

// Holds F2 until the helper's box shows and releases it; the box (null when
// none came) is left open.
HWND openBox() {
  SetForegroundWindow(host().window);
  pumpFor(200);
  host().zOrderTrace.clear();
  press({VK_F2}, true);
  HWND box = waitForBox({VK_F2});
  press({VK_F2}, false);
  pumpFor(200);
  return box;
}

// After a box, the game window is as before it: it takes input, it is in
// front, and top-most when it was.
void checkGameWindowAfterBox(const std::string& name, bool topMost) {
  // The activation comes back from the helper's thread: under emulation
  // that can take a while.
  pumpUntil(
      [topMost] {
        return IsWindowEnabled(host().window) && GetForegroundWindow() == host().window &&
               isTopMost(host().window) == topMost;
      },
      5000);

  check(IsWindowEnabled(host().window) != FALSE, name + ": game window takes input again");
  check(GetForegroundWindow() == host().window, name + ": game window in front again");
  check(isTopMost(host().window) == topMost, name + ": top-most as before",
        format("top-most %d, since the box opened:%s; active window %s", isTopMost(host().window) ? 1 : 0,
               host().zOrderTrace.c_str(), GetActiveWindow() == host().window ? "the game's" : "another"));
}

// The boxes are owned by the game window, which they disable while they
// show; each way one can end leaves the window as it was.
void checkBoxEndings(Library& library) {
  if (HWND box = openBox()) {
    PostMessageA(box, WM_CLOSE, 0, 0);
    closeBox(box);
    checkGameWindowAfterBox("box closed with WM_CLOSE", false);
  } else {
    check(false, "box closed with WM_CLOSE: a box shows");
  }

  host().fullscreen = 1;
  SendMessageA(host().window, WM_ACTIVATE, WA_ACTIVE, 0);
  check(isTopMost(host().window), "full screen: the game window is top-most before the box");
  if (HWND box = openBox()) {
    closeBox(box);
    checkGameWindowAfterBox("box over the full screen", true);
  } else {
    check(false, "box over the full screen: a box shows");
  }
  host().fullscreen = 0;
  SetWindowPos(host().window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);

  // The host opens the settings while a box shows; the box is closed first.
  if (HWND box = openBox()) {
    bool shown = false;
    {
      DialogDriver driver(kSettingsCaption, [&](HWND dialog) {
        shown = true;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        waitGone(box);
        click(dialog, IDCANCEL);
      });
      library.f5Handler();
      driver.finish();
    }
    check(shown, "settings opened while a box shows: the dialog shows");
    checkGameWindowAfterBox("settings opened while a box shows", false);
  } else {
    check(false, "settings opened while a box shows: a box shows");
  }

  // The host destroys its window while a box shows, then makes a new one.
  if (HWND box = openBox()) {
    DestroyWindow(host().window);
    pumpFor(300);
    if (IsWindow(box)) {
      closeBox(box);
    }
    createGameWindow();
    SendMessageA(host().window, WM_NULL, 0, 0);
    checkEqual(pressAndReadBox({VK_F2}), "Nothing changed!", "window destroyed under a box: the helper serves the new one");
    checkGameWindowAfterBox("window destroyed under a box", false);
  } else {
    check(false, "window destroyed under a box: a box shows");
  }

  // The host frees the library while a box shows: the helper keeps it loaded.
  if (HWND box = openBox()) {
    unloadLibrary(library);
    closeBox(box);
    check(GetModuleHandleA("oriel_rt.dll") != nullptr, "library freed under a box: the helper keeps it loaded");
    checkEqual(pressAndReadBox({VK_F2}), "Nothing changed!", "library freed under a box: the helper still answers");
    checkGameWindowAfterBox("library freed under a box", false);
  } else {
    check(false, "library freed under a box: a box shows");
  }
}

bool regionIsPristine() {
  for (uint32_t i = 0; i < kRegionSize; ++i) {
    if (region()[i] != fillByte(i)) {
      return false;
    }
  }
  return true;
}

}  // namespace

void runQuickPatchChecks() {
  check(std::strstr(GetCommandLineA(), "4826") != nullptr, "command line holds the helper token");
  Library library = loadLibrary();
  if (!check(library.complete(), "oriel_rt.dll loads with every export")) {
    return;
  }
  checkEqual(library.marloInitialize(1), 1, "MarloInitialize(1) with the helper token");
  SetForegroundWindow(host().window);
  pumpFor(300);
  if (!check(GetForegroundWindow() == host().window, "game window is the foreground window")) {
    return;
  }

  const std::string nothing = pressAndReadBox({VK_F2});
  checkEqual(nothing, "Nothing changed!", "F2 right after start");

  // Three consecutive bytes and one separate byte.
  const uint32_t run = 0x100;
  const uint32_t single = 0x5000;
  region()[run] = 0xAA;
  region()[run + 1] = 0xBB;
  region()[run + 2] = 0xCC;
  region()[single] = 0x5A;
  const std::string forward = format("401100,AABBCC,406000,5A");
  const std::string reverse = format("401100,%02X%02X%02X,406000,%02X", fillByte(run), fillByte(run + 1),
                                     fillByte(run + 2), fillByte(single));

  const std::string forwardBox = pressAndReadBox({VK_F2});
  checkEqual(clipboardText(), forward, "F2: definition on the clipboard");
  checkEqual(forwardBox,
             "Quick patch definition, copied to clipboard:\r\n\r\n" + forward + "\r\n\r\n" +
                 std::to_string(forward.size()) + " characters",
             "F2: message text");

  const std::string reverseBox = pressAndReadBox({VK_SHIFT, VK_F2});
  const std::string reverseOnClipboard = clipboardText();
  checkEqual(reverseOnClipboard, reverse, "Shift+F2: reverse definition on the clipboard");
  check(reverseBox.find("Quick patch definition (reverse)") == 0, "Shift+F2: message names the reverse",
        reverseBox);

  // What the helper produced, applied through the library's own patch code.
  oriel::CodeRegion code(region(), kRegionAddress, kRegionSize);
  const std::string undo = oriel::applyPatchDefinition(reverseOnClipboard, code);
  check(regionIsPristine(), "applying the helper's reverse definition restores the region");
  checkEqual(undo, forward, "its undo text is the forward definition");

  region()[run] = 0x01;
  checkEqual(pressAndReadBox({VK_F1}), "Code copied to buffer", "F1 takes a new baseline");
  checkEqual(pressAndReadBox({VK_F2}), "Nothing changed!", "F2 after F1 finds nothing");
  region()[run] = fillByte(run);
  checkEqual(pressAndReadBox({VK_F1}), "Code copied to buffer", "F1 again: baseline as the region is");

  checkBoxEndings(library);
}

}  // namespace harness
