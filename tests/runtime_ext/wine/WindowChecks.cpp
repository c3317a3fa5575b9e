// The window procedure, the system menu entry and the two dialogs, driven
// as a user would: a second thread clicks the controls while the host
// thread runs the modal dialog.

#include <windows.h>
#include <audiopolicy.h>
#include <commctrl.h>
#include <mmdeviceapi.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/runtime_ext/wine/Checks.h"
#include "tests/runtime_ext/wine/DialogDriver.h"
#include "tests/runtime_ext/wine/FakeHost.h"
#include "tests/runtime_ext/wine/HostChecks.h"

namespace harness {

namespace {

// The caption of the settings dialog in Big5, then "... ", a tab and "F5".
const char kMenuText[] = "\xB9\x43\xC0\xB8\xBF\xEF\xB6\xB5\xB3\x5D\xA9\x77... \tF5";

// This order is the order of the ids in the text checkedList builds, and the expected strings rely
// on it: 1013 comes before 1012, and 1019 is last. An id missing here, such as 1014, never shows
// up in that text, whether checked or not.
const int kSettingIds[] = {1002, 1003, 1006, 1007, 1008, 1009, 1020, 1013, 1012, 1015, 1016, 1017, 1021, 1019};

// Which setting buttons are checked, as "1002 1007 1013 1019".
std::string checkedList(HWND dialog) {
  std::string list;
  for (int id : kSettingIds) {
    if (isChecked(dialog, id)) {
      if (!list.empty()) {
        list += ' ';
      }
      list += std::to_string(id);
    }
  }
  return list;
}

// Which of the GDI options are enabled, as "1014 1015 1016 1017".
std::string enabledList(HWND dialog) {
  // An empty result means all four are disabled, which is what the DirectDraw case expects.
  std::string list;
  for (int id : {1014, 1015, 1016, 1017}) {
    if (isEnabled(dialog, id)) {
      if (!list.empty()) {
        list += ' ';
      }
      list += std::to_string(id);
    }
  }
  return list;
}

// Covers the entry's place, text and count, then two reloads under the same window, and last the
// command that the entry sends.
void checkMenu(Library& library) {
  library = reloadWithSettings(library, {});
  // WM_NULL asks for nothing by itself; it only gives the window procedure a message to handle
  // before the menu is read.
  SendMessageA(host().window, WM_NULL, 0, 0);
  // FALSE returns the window's own copy of the menu. TRUE would reset it to the system default and
  // drop the added entry. The handle stays good across the reloads below because the window is
  // kept.
  HMENU menu = GetSystemMenu(host().window, FALSE);
  // Taken once the entry is in, so this is the baseline for the second message and for both
  // reloads; a repeated entry or separator would raise it.
  const int count = GetMenuItemCount(menu);
  checkEqual(GetMenuItemID(menu, 0), 1077, "system menu: entry 1077 first");
  char text[64] = {};
  GetMenuStringA(menu, 0, text, sizeof text, MF_BYPOSITION);
  check(std::strcmp(text, kMenuText) == 0, "system menu: entry text in Big5 with a tab and F5");
  check((GetMenuState(menu, 1, MF_BYPOSITION) & MF_SEPARATOR) != 0, "system menu: separator second");
  SendMessageA(host().window, WM_NULL, 0, 0);
  checkEqual(GetMenuItemCount(menu), count, "system menu: entry added once");

  // A host that frees the library and loads it again keeps its window and
  // that window's menu: the entry is already there.
  for (int load = 2; load <= 3; ++load) {
    unloadLibrary(library);
    library = loadLibrary(true, true);
    if (library.complete()) {
      library.marloInitialize(1);
    }
    SendMessageA(host().window, WM_NULL, 0, 0);
    int entries = 0;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      entries += GetMenuItemID(menu, i) == 1077 ? 1 : 0;
    }
    checkEqual(entries, 1, format("system menu after load %d in one process: entry 1077 once", load));
    checkEqual(GetMenuItemCount(menu), count, format("system menu after load %d: no second separator", load));
  }

  bool shown = false;
  {
    // The driver must be waiting before the message is sent, because the host thread then sits in
    // the modal dialog and cannot click anything itself.
    DialogDriver driver(kSettingsCaption, [&](HWND dialog) {
      shown = true;
      click(dialog, IDCANCEL);
    });
    SendMessageA(host().window, WM_SYSCOMMAND, 1077, 0);
    driver.finish();
  }
  check(shown, "WM_SYSCOMMAND 1077 opens the settings dialog");
}

// Follows one set of defaults through Cancel, OK without saving, and a reload. Together these tell
// apart the three places a choice can live: the open dialog, the running library and the stored
// record.
void checkControls(Library& library) {
  removeVideoSettings();
  library = reloadWithSettings(library, {});
  library.startupFullscreenDecision(nullptr);
  std::string opened, openedEnabled, afterUneven, afterDirectDraw, afterGdi;
  bool ownedByGame = false;
  settingsDialog(library, [&](HWND dialog) {
    ownedByGame = GetWindow(dialog, GW_OWNER) == host().window;
    opened = checkedList(dialog);
    openedEnabled = enabledList(dialog);
    // 1016 depends on 1015, and all four depend on GDI (1013). Ticking 1015 adds 1016 to the list,
    // DirectDraw (1012) empties it, and going back to GDI brings back all four, so the tick on
    // 1015 has survived being disabled.
    click(dialog, 1015);
    afterUneven = enabledList(dialog);
    click(dialog, 1012);
    afterDirectDraw = enabledList(dialog);
    click(dialog, 1013);
    afterGdi = enabledList(dialog);
    // Full screen and x4 are picked just before Cancel, so that there are changes to discard; the
    // reopened dialog must still show 1002 and 1007.
    click(dialog, 1003);
    click(dialog, 1009);
    click(dialog, IDCANCEL);
  });
  check(ownedByGame, "settings dialog owned by the game window");
  checkEqual(opened, "1002 1007 1013 1019", "defaults: window, x2, GDI, save as default");
  checkEqual(openedEnabled, "1014 1015 1017", "GDI: options enabled but ignore-aspect");
  checkEqual(afterUneven, "1014 1015 1016 1017", "uneven pixels allowed: ignore-aspect enabled");
  checkEqual(afterDirectDraw, "", "DirectDraw: every GDI option disabled");
  checkEqual(afterGdi, "1014 1015 1016 1017", "GDI again: options enabled");
  check(storedVideoSettings().empty(), "Cancel stores nothing");
  // The list still holds the two calls of the startup decision, and anything the dialog had caused
  // would follow them. The number after "apply" is the scale less one, so the default x2 gives 1.
  checkEqual(joinCalls(), "fullscreen 0, apply 1", "Cancel in a window: no host calls");

  std::string reopened;
  settingsDialog(library, [&](HWND dialog) {
    reopened = checkedList(dialog);
    click(dialog, IDCANCEL);
  });
  checkEqual(reopened, "1002 1007 1013 1019", "Cancel copies nothing");

  // Unchecking "save as default": applied for this run only.
  host().calls.clear();
  settingsDialog(library, [&](HWND dialog) {
    // 1019 starts checked, so this click clears it. OK then has to use x3 (index 2) while leaving
    // the stored record absent.
    click(dialog, 1019);
    click(dialog, 1008);
    click(dialog, IDOK);
  });
  check(storedVideoSettings().empty(), "OK without save as default stores nothing");
  checkEqual(host().windowSizeIndex, 2, "OK applies x3 at once");
  checkEqual(joinCalls(), "apply 2", "OK in a window applies the window size");
  settingsDialog(library, [&](HWND dialog) {
    reopened = checkedList(dialog);
    click(dialog, IDCANCEL);
  });
  checkEqual(reopened, "1002 1008 1013", "this run keeps x3 and the unchecked box");
  // The reload drops what the library held in memory. As nothing was stored, x3 and the cleared
  // box must both be gone.
  library = reloadWithSettings(library, {});
  library.startupFullscreenDecision(nullptr);
  settingsDialog(library, [&](HWND dialog) {
    reopened = checkedList(dialog);
    click(dialog, IDCANCEL);
  });
  checkEqual(reopened, "1002 1007 1013 1019", "after a restart: x2 and save as default again");
}

// The first two arguments of settingsBytes are the full-screen flag and the scale, so this starts
// in full screen at x2. The dialog needs a window, so the library leaves full screen to show it
// and goes back only if the choice is still full screen.
void checkFullscreenAndScale(Library& library) {
  library = reloadWithSettings(library, settingsBytes(1, 2, 0, 0, 0, 0, 0, 0));
  library.startupFullscreenDecision(nullptr);
  host().calls.clear();
  int fullscreenDuringDialog = -1;
  std::string shown;
  settingsDialog(library, [&](HWND dialog) {
    fullscreenDuringDialog = host().fullscreen;
    shown = checkedList(dialog);
    click(dialog, IDCANCEL);
  });
  checkEqual(fullscreenDuringDialog, 0, "full screen: window while the dialog shows");
  checkEqual(shown, "1003 1007 1013 1019", "full screen: 1003 checked");
  checkEqual(joinCalls(), "fullscreen 0, fullscreen 1", "full screen, Cancel: back to full screen");

  host().calls.clear();
  settingsDialog(library, [&](HWND dialog) {
    click(dialog, 1002);
    click(dialog, IDOK);
  });
  // The switch to a window was already made when the dialog opened, so OK adds only the size call:
  // x2 gives "apply 1", with no second "fullscreen 0".
  checkEqual(joinCalls(), "fullscreen 0, apply 1", "full screen, window + OK: stays a window");
  // Byte 1 of the record is the full-screen flag. A missing or too short record gives -1, which
  // fails the comparison instead of reading past the end.
  checkEqual(storedVideoSettings().size() > 1 ? storedVideoSettings()[1] : -1, 0, "window choice stored");

  // 7 is above the largest choice, x4. The dialog shows 1009 for it, and OK without any click
  // writes 4 back, so the stored value is brought into range by the save.
  library = reloadWithSettings(library, settingsBytes(0, 7, 0, 0, 0, 0, 0, 0));
  library.startupFullscreenDecision(nullptr);
  settingsDialog(library, [&](HWND dialog) {
    shown = checkedList(dialog);
    click(dialog, IDOK);
  });
  checkEqual(shown, "1002 1009 1013 1019", "stored scale 7 shows x4");
  const std::vector<uint8_t> stored = storedVideoSettings();
  int32_t scale = 0;
  if (stored.size() >= 8) {
    // The scale is a 32-bit number at bytes 4 to 7. With a shorter record it stays 0, which fails
    // the check below.
    std::memcpy(&scale, &stored[4], 4);
  }
  checkEqual(scale, 4, "OK stores scale 4");
}

// WM_ACTIVATE is sent directly in the first half, so those results do not depend on real focus
// changes. The second half needs the real foreground window and pumps messages so that the
// library's timer can run.
void checkTopMostAndForeground(Library& library) {
  library = reloadWithSettings(library, {});
  host().fullscreen = 1;
  SendMessageA(host().window, WM_ACTIVATE, WA_ACTIVE, 0);
  check(isTopMost(host().window), "full screen, activated: top-most");
  SendMessageA(host().window, WM_ACTIVATE, WA_INACTIVE, 0);
  check(!isTopMost(host().window), "full screen, deactivated: not top-most");
  // Makes the window top-most again before the full-screen flag is cleared; otherwise the check
  // after the move would pass without the library doing anything.
  SendMessageA(host().window, WM_ACTIVATE, WA_ACTIVE, 0);
  host().fullscreen = 0;
  // SWP_NOZORDER keeps this call from changing the z-order, so losing top-most has to come from
  // the library's handling of the move.
  SetWindowPos(host().window, nullptr, 12, 12, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  check(!isTopMost(host().window), "window moved while not in full screen: not top-most");
  SendMessageA(host().window, WM_ACTIVATE, WA_ACTIVE, 0);
  check(!isTopMost(host().window), "window activated: not top-most");

  SetForegroundWindow(host().window);
  // Cleared by hand, so that the 1 expected below can only have been set during the pump.
  host().foreground = 0;
  pumpFor(400);
  check(GetForegroundWindow() == host().window, "the game window can take the foreground");
  checkEqual(host().foreground, 1, "foreground flag set by the timer while the game window is in front");
  // This window belongs to the same process, so the flag must follow the game window itself and
  // not just whether the process is in front.
  HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 10, 200, 100, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
  SetForegroundWindow(other);
  pumpFor(400);
  const bool otherInFront = GetForegroundWindow() == other;
  // The expected value follows what really happened: if the switch to the other window was
  // refused, the flag should still be 1. The refusal itself is reported by the next check.
  checkEqual(host().foreground, otherInFront ? 0 : 1, "foreground flag cleared while another window is in front");
  check(otherInFront, "another window can take the foreground");
  DestroyWindow(other);
  SetForegroundWindow(host().window);
  pumpFor(200);

  // A top-most switch lost behind the library's back (as one fails under
  // Wine while an owned window of another thread goes away) is put right.
  host().fullscreen = 1;
  SetWindowPos(host().window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  // Read before the pump, because the repair is only expected while the game window is in front.
  const bool inFront = GetForegroundWindow() == host().window;
  pumpFor(400);
  check(inFront && isTopMost(host().window), "full screen, in front, top-most lost: the foreground check puts it back");
  // The flag goes first: while it is 1, the foreground check would make the window top-most again
  // after the call below.
  host().fullscreen = 0;
  SetWindowPos(host().window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

// The rate stays at 30 throughout. Switching it off must clean the title at once, without a new
// frame, and switching it on must bring the rate back at the next frame although the number has
// not changed since it was last shown.
void checkFrameRateTitleAfterDialog(Library& library) {
  writeSettingsFile("Rate");
  library = reloadWithSettings(library, settingsBytes(0, 2, 0, 0, 0, 0, 0, 1));
  library.startupFullscreenDecision(nullptr);
  host().framesLastSecond = 30;
  presentThroughLibrary(library, 320, 240, 640, 480);
  checkEqual(windowTitle(), "Rate (FPS: 30)", "rate in the title");
  settingsDialog(library, [](HWND dialog) {
    click(dialog, 1021);
    click(dialog, IDOK);
  });
  checkEqual(windowTitle(), "Rate", "frame rate off: plain title");
  // Another frame with the option off, since presenting is what put the rate in the title before.
  presentThroughLibrary(library, 320, 240, 640, 480);
  checkEqual(windowTitle(), "Rate", "frame rate off: title stays plain");
  settingsDialog(library, [](HWND dialog) {
    click(dialog, 1021);
    click(dialog, IDOK);
  });
  presentThroughLibrary(library, 320, 240, 640, 480);
  checkEqual(windowTitle(), "Rate (FPS: 30)", "frame rate on again, same rate: rate back in the title");
  removeSettingsFile();
}

// This process's session volume, opened on the calling thread, to watch
// what the library does.
class SessionProbe {
public:
  // Sets up COM for the calling thread, so a probe has to be created, used and destroyed on one
  // thread. If any step fails, volume_ stays null and available() returns false.
  SessionProbe() {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IMMDeviceEnumerator* enumerator = nullptr;
    IMMDevice* device = nullptr;
    IAudioSessionManager* manager = nullptr;
    const CLSID enumeratorClass = {0xBCDE0395, 0xE52F, 0x467C, {0x8E, 0x3D, 0xC4, 0x57, 0x92, 0x91, 0x69, 0x2E}};
    const IID enumeratorInterface = {0xA95664D2, 0x9614, 0x4F35, {0xA7, 0x46, 0xDE, 0x8D, 0xB6, 0x36, 0x17, 0xE6}};
    const IID managerInterface = {0xBFA971F1, 0x4D5E, 0x40BB, {0x93, 0x5E, 0x96, 0x70, 0x39, 0xBF, 0xBE, 0xE4}};
    // The chain stops at the first failure and leaves the later pointers null, which is why each
    // one is tested before its release.
    if (SUCCEEDED(CoCreateInstance(enumeratorClass, nullptr, CLSCTX_ALL, enumeratorInterface,
                                   reinterpret_cast<void**>(&enumerator))) &&
        SUCCEEDED(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device)) &&
        SUCCEEDED(device->Activate(managerInterface, CLSCTX_ALL, nullptr, reinterpret_cast<void**>(&manager)))) {
      // A null session id with FALSE asks for this process's default session. The returned
      // interface holds its own reference, so the manager, device and enumerator can be released
      // right after.
      manager->GetSimpleAudioVolume(nullptr, FALSE, &volume_);
    }
    if (manager) manager->Release();
    if (device) device->Release();
    if (enumerator) enumerator->Release();
  }
  ~SessionProbe() {
    // The interface has to be released before COM is shut down for this thread.
    if (volume_) volume_->Release();
    CoUninitialize();
  }
  bool available() const { return volume_ != nullptr; }
  // 0 to 1000, -1 when unreadable.
  int level() const {
    float value = -1.0f;
    if (volume_ == nullptr || FAILED(volume_->GetMasterVolume(&value))) {
      return -1;
    }
    // Rounded, not cut off: a float such as 0.6999999 must read as 700, not 699.
    return static_cast<int>(std::lround(value * 1000.0f));
  }
  void set(int volume) const {
    if (volume_ != nullptr) volume_->SetMasterVolume(volume / 1000.0f, nullptr);
  }

private:
  ISimpleAudioVolume* volume_ = nullptr;
};

// The driver's callback only collects values; the checks run after the dialog has closed. They go
// from what holds everywhere to what needs a shared audio session, with an early return at each
// step that the system cannot support.
void checkVolume(Library& library) {
  library = reloadWithSettings(library, {});
  struct Seen {
    bool session = false;
    int rangeMin = -1, rangeMax = -1, page = -1;
    // -2 marks a step that was never reached, distinct from the -1 that level() returns for an
    // unreadable volume.
    int opened = -2, moved = -2, cancelled = -2, accepted = -2;
    int afterCancel = -2, afterOk = -2;
    int shown = 0;
  } seen;
  settingsDialog(library, [&](HWND dialog) {
    // Created inside the callback, so that COM is set up on the thread that uses the probe.
    SessionProbe probe;
    seen.session = probe.available();
    // A known start value. If the first dialog then opens at 300, the probe and the library share
    // one session, and the live checks at the end can run.
    probe.set(300);
    if (HWND volume = openVolumeDialog(dialog, seen.opened)) {
      ++seen.shown;
      HWND trackbar = GetDlgItem(volume, 1102);
      seen.rangeMin = static_cast<int>(SendMessageW(trackbar, TBM_GETRANGEMIN, 0, 0));
      seen.rangeMax = static_cast<int>(SendMessageW(trackbar, TBM_GETRANGEMAX, 0, 0));
      seen.page = static_cast<int>(SendMessageW(trackbar, TBM_GETPAGESIZE, 0, 0));
      // Read at two points: 700 while the dialog is still open shows that the change is live, and
      // 300 after Cancel shows that it was undone.
      moveTrackbar(volume, 700);
      seen.moved = probe.level();
      click(volume, IDCANCEL);
      seen.cancelled = probe.level();
    }
    Sleep(200);
    // The library's own reading, shown by the next dialog: Cancel restored
    // the volume of the first opening...
    if (HWND volume = openVolumeDialog(dialog, seen.afterCancel)) {
      ++seen.shown;
      moveTrackbar(volume, 450);
      click(volume, IDOK);
      seen.accepted = probe.level();
    }
    Sleep(200);
    // ... and OK kept the trackbar's.
    if (HWND volume = openVolumeDialog(dialog, seen.afterOk)) {
      ++seen.shown;
      click(volume, IDCANCEL);
    }
    Sleep(200);
    click(dialog, IDCANCEL);
  });
  checkEqual(seen.shown, 3, "volume button opens the volume dialog");
  check(seen.rangeMin == 0 && seen.rangeMax == 1000 && seen.page == 50, "trackbar: range 0 to 1000, page 50",
        format("%d to %d, page %d", seen.rangeMin, seen.rangeMax, seen.page));
  if (!seen.session) {
    // No audio session in this Windows layer: the library falls back to the
    // mixer, or to nothing at all; the trackbar then shows its minimum.
    std::printf("note: no audio session here; volume checks limited to the dialog\n");
    check(seen.opened >= 0 && seen.opened <= 1000, "trackbar shows the volume read (or its minimum)");
    return;
  }
  // Compared with the value first shown, not with 300, so this also holds where the probe's
  // session is separate from the library's.
  checkEqual(seen.afterCancel, seen.opened, "Cancel restores the volume read on opening");
  checkEqual(seen.afterOk, 450, "OK keeps the trackbar's volume");
  if (seen.opened != 300) {
    // Wine hands every request for the process's default session (no
    // session id) a session of its own, so a second handle cannot watch the
    // library's: the live changes are checked where the session is shared.
    std::printf("note: the default audio session is not shared here (opened at %d, set 300); "
                "live volume checks need Windows\n",
                seen.opened);
    return;
  }
  checkEqual(seen.moved, 700, "moving the trackbar sets the session volume at once");
  checkEqual(seen.cancelled, 300, "Cancel sets the session volume back");
  checkEqual(seen.accepted, 450, "OK leaves the session at the trackbar's volume");
}

}  // namespace

// Stored settings are removed first, so the dialog shows the defaults. The callback closes
// nothing, so f5Handler returns only when someone closes the dialog.
void showDialogs(bool volume) {
  removeVideoSettings();
  Library library = loadLibrary();
  if (!library.complete()) {
    return;
  }
  library.marloInitialize(1);
  library.startupFullscreenDecision(nullptr);
  DialogDriver driver(kSettingsCaption, [volume](HWND dialog) {
    if (volume) {
      clickLater(dialog, 1022);
    }
  });
  library.f5Handler();
  driver.finish();
  unloadLibrary(library);
}

// Each check reloads the library with settings of its own and replaces the caller's Library
// through the reference. The game window is shared by all of them, so a check that turns on full
// screen or top-most has to undo it before it returns.
void runWindowChecks(Library& library) {
  checkMenu(library);
  checkControls(library);
  checkFullscreenAndScale(library);
  checkTopMostAndForeground(library);
  checkFrameRateTitleAfterDialog(library);
  checkVolume(library);
}

}  // namespace harness
