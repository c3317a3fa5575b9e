// Every way the settings dialog and the volume dialog can end without OK,
// and the game window or the library going away while one is open. Each
// case starts in full screen with the game window active and top-most, and
// must come back to that state: the host's bytes, its window (place,
// enabled, top-most, in front, title), the stored settings and, for the
// volume dialog, the volume read when it opened. The host's own code runs on
// its thread while a dialog is open (hostRuns), as a timer or a message from
// elsewhere would make it.

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/runtime_ext/wine/Checks.h"
#include "tests/runtime_ext/wine/DialogDriver.h"
#include "tests/runtime_ext/wine/FakeHost.h"
#include "tests/runtime_ext/wine/HostChecks.h"

namespace harness {

namespace {

const std::vector<uint8_t> kStored = settingsBytes(1, 2, 0, 0, 0, 0, 0, 0);

// What every ending must leave as it found it.
struct HostState {
  uint8_t fullscreen = 0;
  uint8_t windowSizeIndex = 0;
  RECT place{};
  bool enabled = false;
  bool topMost = false;
  bool inFront = false;
  std::string title;
  std::vector<uint8_t> stored;
  // How the library stretches the next frame (its smoothing settings).
  int stretchMode = 0;
};

// `library` null: the library is gone and not asked.
HostState hostState(const Library* library) {
  HostState state;
  state.fullscreen = host().fullscreen;
  state.windowSizeIndex = host().windowSizeIndex;
  GetWindowRect(host().window, &state.place);
  state.enabled = IsWindowEnabled(host().window) != FALSE;
  state.topMost = isTopMost(host().window);
  state.inFront = GetForegroundWindow() == host().window;
  state.title = windowTitle();
  state.stored = storedVideoSettings();
  state.stretchMode = library != nullptr ? presentThroughLibrary(*library, 8, 8, 16, 16) : 0;
  return state;
}

void compareHostState(const HostState& before, const Library* library, const std::string& name) {
  pumpFor(100);
  const HostState after = hostState(library);
  checkEqual(after.fullscreen, before.fullscreen, name + ": full-screen byte as before");
  checkEqual(after.windowSizeIndex, before.windowSizeIndex, name + ": window size index as before");
  check(EqualRect(&after.place, &before.place) != FALSE, name + ": window in its place as before",
        format("(%ld, %ld, %ld, %ld), before (%ld, %ld, %ld, %ld)", after.place.left, after.place.top,
               after.place.right, after.place.bottom, before.place.left, before.place.top, before.place.right,
               before.place.bottom));
  check(after.enabled, name + ": game window takes input again");
  checkEqual(after.topMost, before.topMost, name + ": top-most as before");
  checkEqual(after.inFront, before.inFront, name + ": game window in front as before");
  checkEqual(after.title, before.title, name + ": title as before");
  check(after.stored == before.stored, name + ": stored settings as before");
  if (library != nullptr) {
    checkEqual(after.stretchMode, before.stretchMode, name + ": frames stretched as before");
  }
}

// Full screen, settings stored, the game window in front and top-most.
void prepare(Library& library) {
  host().movesOnModeSwitch = true;
  library = reloadWithSettings(library, kStored);
  library.startupFullscreenDecision(nullptr);
  SetForegroundWindow(host().window);
  pumpFor(200);
  SendMessageA(host().window, WM_ACTIVATE, WA_ACTIVE, 0);
  host().calls.clear();
}

// A WM_QUIT left for the host's own loop (taken, so that the run goes on).
bool takeQuit() {
  MSG message;
  return PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

int ourDialogs() {
  return countDialogs(kSettingsCaption) + countDialogs(kVolumeCaption);
}

// Closes every settings dialog left open, the last one opened first.
void closeSettingsDialogs() {
  while (HWND dialog = FindWindowW(L"#32770", kSettingsCaption)) {
    click(dialog, IDCANCEL);
    if (!waitGone(dialog)) {
      break;
    }
  }
}

enum class Aftermath { kNone, kWindowGone, kLibraryGone };

struct Ending {
  const char* name;
  // Plays the user and the host while the settings dialog is open (on the
  // driver thread); ends the dialog.
  std::function<void(HWND settings, Library& library)> play;
  Aftermath aftermath = Aftermath::kNone;
  bool quits = false;
  // Opened from the system menu entry, through the window procedure,
  // instead of by the settings key.
  bool fromMenu = false;
};

// A new game window, as a host makes after its first one was destroyed: the
// library serves it as it served the first (menu entry, foreground flag).
void checkNewWindowServed(const std::string& name) {
  createGameWindow();
  SendMessageA(host().window, WM_NULL, 0, 0);
  HMENU menu = GetSystemMenu(host().window, FALSE);
  int entries = 0;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    entries += GetMenuItemID(menu, i) == 1077 ? 1 : 0;
  }
  checkEqual(entries, 1, name + ": the host's new window gets the settings entry");
  SetForegroundWindow(host().window);
  host().foreground = 0;
  pumpFor(400);
  checkEqual(host().foreground, GetForegroundWindow() == host().window ? 1 : 0,
             name + ": the foreground flag follows the new window");
}

// Runs one ending and checks what it left.
void runEnding(Library& library, const Ending& ending, const std::string& name) {
  const HostState before = hostState(&library);
  const auto f5Handler = library.f5Handler;
  bool shown = false;
  {
    DialogDriver driver(kSettingsCaption, [&](HWND dialog) {
      shown = true;
      ending.play(dialog, library);
    });
    if (ending.fromMenu) {
      checkEqual(SendMessageA(host().window, WM_SYSCOMMAND, 1077, 0), kSettingsCommandResult,
                 name + ": the host's result comes back through the window procedure");
    } else {
      f5Handler();
    }
    driver.finish();
  }
  check(shown, name + ": settings dialog shows");
  checkEqual(takeQuit(), ending.quits, name + (ending.quits ? ": the WM_QUIT is left for the host"
                                                           : ": no WM_QUIT"));
  pumpFor(100);
  checkEqual(ourDialogs(), 0, name + ": no dialog left open");
  switch (ending.aftermath) {
    case Aftermath::kWindowGone:
      checkEqual(joinCalls(), "fullscreen 0", name + ": no host call for the window that is gone");
      check(storedVideoSettings() == before.stored, name + ": stored settings as before");
      checkNewWindowServed(name);
      return;
    case Aftermath::kLibraryGone:
      checkEqual(joinCalls(), "fullscreen 0, fullscreen 1", name + ": back to full screen");
      compareHostState(before, nullptr, name);
      check(GetModuleHandleA("oriel_rt.dll") == nullptr, name + ": the library is gone once the dialog ended");
      library = loadLibrary();
      return;
    case Aftermath::kNone:
      checkEqual(joinCalls(), "fullscreen 0, fullscreen 1", name + ": back to full screen, nothing applied");
      compareHostState(before, &library, name);
      return;
  }
}

// The cases that free the library run last: before the library kept itself
// loaded under its dialogs they crashed the host.
bool selected(Aftermath aftermath, bool libraryFreed) {
  return (aftermath == Aftermath::kLibraryGone) == libraryFreed;
}

void checkSettingsEndings(Library& library, bool libraryFreed) {
  const Ending endings[] = {
      {"Cancel", [](HWND dialog, Library&) { click(dialog, IDCANCEL); }},
      {"WM_CLOSE", [](HWND dialog, Library&) { PostMessageW(dialog, WM_CLOSE, 0, 0); }},
      {"EndDialog(0) by the host", [](HWND dialog, Library&) { hostRuns([dialog] { EndDialog(dialog, 0); }); }},
      // A result of 1 without the OK button: nothing was copied, nothing is
      // applied (window, x4, smoothing in full screen would show).
      {"EndDialog(1) by the host",
       [](HWND dialog, Library&) {
         click(dialog, 1002);
         click(dialog, 1009);
         click(dialog, 1017);
         hostRuns([dialog] { EndDialog(dialog, 1); });
       }},
      {"DestroyWindow by the host", [](HWND dialog, Library&) { hostRuns([dialog] { DestroyWindow(dialog); }); }},
      {"WM_QUIT", [](HWND, Library&) { hostRuns([] { PostQuitMessage(0); }); }, Aftermath::kNone, true},
      {"the game window destroyed", [](HWND, Library&) { hostRuns([] { DestroyWindow(host().window); }); },
       Aftermath::kWindowGone},
      {"F5 again while it is open",
       [](HWND, Library& library) {
         const auto f5Handler = library.f5Handler;
         check(hostRuns([f5Handler] { f5Handler(); }, 10000), "F5 while the dialog is open returns at once");
         checkEqual(countDialogs(kSettingsCaption), 1, "F5 while the dialog is open: no second dialog");
         closeSettingsDialogs();
       }},
      {"the menu entry again while it is open",
       [](HWND, Library&) {
         PostMessageA(host().window, WM_SYSCOMMAND, 1077, 0);
         check(hostRuns([] {}, 10000), "the menu entry while the dialog is open returns at once");
         checkEqual(countDialogs(kSettingsCaption), 1, "the menu entry while the dialog is open: no second dialog");
         closeSettingsDialogs();
       }},
      {"the library freed by the host",
       [](HWND dialog, Library& library) {
         hostRuns([&library] { unloadLibrary(library); });
         click(dialog, 1012);
         click(dialog, IDCANCEL);
       },
       Aftermath::kLibraryGone},
      {"opened from the menu, the library freed by the host",
       [](HWND dialog, Library& library) {
         hostRuns([&library] { unloadLibrary(library); });
         click(dialog, IDCANCEL);
       },
       Aftermath::kLibraryGone, false, true},
  };
  for (const Ending& ending : endings) {
    if (!selected(ending.aftermath, libraryFreed)) {
      continue;
    }
    prepare(library);
    runEnding(library, ending, std::string("settings dialog, ") + ending.name);
  }
}

// The volume the library reads when its volume dialog opens next.
int volumeShownNext(const Library& library) {
  int shown = -2;
  DialogDriver driver(kSettingsCaption, [&](HWND dialog) {
    if (HWND volume = openVolumeDialog(dialog, shown)) {
      click(volume, IDCANCEL);
      waitGone(volume);
    }
    click(dialog, IDCANCEL);
  });
  library.f5Handler();
  driver.finish();
  return shown;
}

struct VolumeEnding {
  const char* name;
  // Ends the open volume dialog (and the settings dialog under it, when the
  // case does not end both); `opened` is what it showed on opening.
  std::function<void(HWND settings, HWND volume, int opened, Library& library)> play;
  Aftermath aftermath = Aftermath::kNone;
  bool quits = false;
};

// The volume moved away from the one the dialog opened with.
int movedFrom(int opened) {
  return opened == 200 ? 300 : 200;
}

// The name of the volume case being run, for the checks made inside it.
std::string volumeCase;

void cancelSettingsAfter(HWND settings, HWND volume) {
  waitGone(volume);
  // Once the volume dialog's loop has seen it go.
  check(waitUntil([settings] { return IsWindow(settings) == FALSE || IsWindowEnabled(settings) != FALSE; }),
        volumeCase + ": the settings dialog takes input again");
  if (IsWindow(settings)) {
    click(settings, IDCANCEL);
  }
}

void checkVolumeEndings(Library& library, bool volumeReadsBack, bool libraryFreed) {
  const VolumeEnding endings[] = {
      {"Cancel",
       [](HWND settings, HWND volume, int, Library&) {
         click(volume, IDCANCEL);
         cancelSettingsAfter(settings, volume);
       }},
      {"WM_CLOSE",
       [](HWND settings, HWND volume, int, Library&) {
         PostMessageW(volume, WM_CLOSE, 0, 0);
         cancelSettingsAfter(settings, volume);
       }},
      {"EndDialog(0) by the host",
       [](HWND settings, HWND volume, int, Library&) {
         hostRuns([volume] { EndDialog(volume, 0); });
         cancelSettingsAfter(settings, volume);
       }},
      {"EndDialog(1) by the host",
       [](HWND settings, HWND volume, int, Library&) {
         hostRuns([volume] { EndDialog(volume, 1); });
         cancelSettingsAfter(settings, volume);
       }},
      {"DestroyWindow by the host",
       [](HWND settings, HWND volume, int, Library&) {
         hostRuns([volume] { DestroyWindow(volume); });
         cancelSettingsAfter(settings, volume);
       }},
      {"WM_QUIT", [](HWND, HWND, int, Library&) { hostRuns([] { PostQuitMessage(0); }); }, Aftermath::kNone, true},
      {"the settings dialog ended by the host under it",
       [](HWND settings, HWND volume, int, Library&) {
         hostRuns([settings] { EndDialog(settings, 0); });
         click(volume, IDCANCEL);
       }},
      {"the settings dialog destroyed by the host under it",
       [](HWND settings, HWND, int, Library&) { hostRuns([settings] { DestroyWindow(settings); }); }},
      {"the game window destroyed", [](HWND, HWND, int, Library&) { hostRuns([] { DestroyWindow(host().window); }); },
       Aftermath::kWindowGone},
      {"the volume button again while it is open",
       [](HWND settings, HWND volume, int, Library&) {
         clickLater(settings, 1022);
         check(hostRuns([] {}, 10000), "the volume button while the volume dialog is open returns at once");
         checkEqual(countDialogs(kVolumeCaption), 1, "the volume button again: no second volume dialog");
         while (HWND open = FindWindowW(L"#32770", kVolumeCaption)) {
           click(open, IDCANCEL);
           if (!waitGone(open)) {
             break;
           }
         }
         cancelSettingsAfter(settings, volume);
       }},
      // The library stays usable until its dialogs end, and goes then.
      {"the library freed by the host",
       [volumeReadsBack](HWND settings, HWND volume, int opened, Library& library) {
         hostRuns([&library] { unloadLibrary(library); });
         moveTrackbar(volume, movedFrom(opened) + 50);
         click(volume, IDCANCEL);
         waitGone(volume);
         int reopened = -2;
         if (HWND again = openVolumeDialog(settings, reopened)) {
           click(again, IDCANCEL);
           waitGone(again);
         }
         if (volumeReadsBack) {
           checkEqual(reopened, opened, "volume dialog, the library freed by the host: Cancel restores the volume");
         }
         click(settings, IDCANCEL);
       },
       Aftermath::kLibraryGone},
  };
  for (const VolumeEnding& ending : endings) {
    if (!selected(ending.aftermath, libraryFreed)) {
      continue;
    }
    prepare(library);
    const std::string name = std::string("volume dialog, ") + ending.name;
    volumeCase = name;
    int opened = -2;
    bool volumeShown = false;
    const Ending settingsEnding{ending.name,
                                [&](HWND settings, Library& current) {
                                  HWND volume = openVolumeDialog(settings, opened);
                                  volumeShown = volume != nullptr;
                                  if (volume == nullptr) {
                                    click(settings, IDCANCEL);
                                    return;
                                  }
                                  moveTrackbar(volume, movedFrom(opened));
                                  ending.play(settings, volume, opened, current);
                                },
                                ending.aftermath, ending.quits};
    runEnding(library, settingsEnding, name);
    check(volumeShown, name + ": volume dialog shows");
    if (volumeReadsBack && ending.aftermath != Aftermath::kLibraryGone) {
      // The same library, and the game window the host has now.
      checkEqual(volumeShownNext(library), opened, name + ": the volume it opened with is restored");
    }
  }
}

// Whether the library reads back the volume it wrote: where there is no
// audio endpoint the volume checks are left out.
bool volumeReadsBack(Library& library) {
  prepare(library);
  int opened = -2;
  DialogDriver driver(kSettingsCaption, [&](HWND dialog) {
    if (HWND volume = openVolumeDialog(dialog, opened)) {
      moveTrackbar(volume, 640);
      click(volume, IDOK);
      waitGone(volume);
    }
    click(dialog, IDCANCEL);
  });
  library.f5Handler();
  driver.finish();
  const int shown = volumeShownNext(library);
  if (shown != 640) {
    std::printf("note: the volume does not read back here (%d after 640); volume values not checked\n", shown);
    std::fflush(stdout);
  }
  return shown == 640;
}

}  // namespace

void runEndingChecks() {
  removeVideoSettings();
  removeSettingsFile();
  Library library = loadLibrary();
  if (!check(library.complete(), "oriel_rt.dll loads with every export")) {
    return;
  }
  const bool readsBack = volumeReadsBack(library);
  checkSettingsEndings(library, false);
  checkVolumeEndings(library, readsBack, false);
  checkSettingsEndings(library, true);
  checkVolumeEndings(library, readsBack, true);
  unloadLibrary(library);
  removeVideoSettings();
}

}  // namespace harness
