// The stored settings record: read by MarloInitialize(1) only, values of any
// size, version and type, and what the dialog's save keeps of them.

#include <windows.h>

#include <string>
#include <vector>

#include "tests/runtime_ext/wine/Checks.h"
#include "tests/runtime_ext/wine/DialogDriver.h"
#include "tests/runtime_ext/wine/FakeHost.h"
#include "tests/runtime_ext/wine/HostChecks.h"

namespace harness {

namespace {

// Stored settings are read by MarloInitialize(1) only.
void checkOtherReasonsLeaveSettings(Library& library) {
  unloadLibrary(library);
  storeVideoSettings(settingsBytes(1, 3, 0, 0, 0, 0, 0, 0));
  library = loadLibrary();
  checkEqual(library.marloInitialize(0), 0, "MarloInitialize(0) with stored settings");
  host().calls.clear();
  library.startupFullscreenDecision(nullptr);
  checkEqual(joinCalls(), "fullscreen 0, apply 1", "after MarloInitialize(0) the defaults are in force");
  checkEqual(library.marloInitialize(1), 1, "MarloInitialize(1) after 0");
  host().calls.clear();
  library.startupFullscreenDecision(nullptr);
  checkEqual(joinCalls(), "fullscreen 1", "after MarloInitialize(1) the stored settings are in force");
  checkEqual(host().windowSizeIndex, 2, "stored scale 3 after MarloInitialize(1)");
}

// Only a binary value is a settings record; one of another type (written by
// hand or by another program) counts as absent, and a save replaces it.
void checkSettingsOfOtherTypes(Library& library) {
  // Bytes that read as a record would mean full screen at x4.
  const std::vector<uint8_t> fullAtFour = settingsBytes(1, 4, 1, 1, 1, 1, 1, 1);
  const std::vector<uint8_t> text = {'1', '1', '1', '1', '4', 0};
  const struct {
    const char* name;
    DWORD type;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"REG_SZ", REG_SZ, text},
      {"REG_EXPAND_SZ", REG_EXPAND_SZ, text},
      {"REG_MULTI_SZ", REG_MULTI_SZ, {'1', '1', 0, '4', 0, 0}},
      {"REG_DWORD", REG_DWORD, {1, 1, 0, 0}},
      {"REG_QWORD", REG_QWORD, {1, 1, 0, 0, 4, 0, 0, 0}},
      {"REG_NONE", REG_NONE, fullAtFour},
  };
  for (const auto& c : cases) {
    unloadLibrary(library);
    storeVideoSettings(c.bytes, c.type);
    host().calls.clear();
    library = loadLibrary();
    library.marloInitialize(1);
    library.startupFullscreenDecision(nullptr);
    checkEqual(joinCalls(), "fullscreen 0, apply 1", std::string("a ") + c.name + " value counts as absent: defaults");
  }
  // Saved over such a value: a binary record of its own, nothing of the old bytes.
  runDialog(library, [](HWND dialog) { click(dialog, IDOK); });
  checkEqual(storedVideoSettingsType(), REG_BINARY, "a save over a REG_NONE value stores a binary one");
  check(storedVideoSettings() == settingsBytes(0, 2, 0, 0, 0, 0, 0, 0), "... of the 16 bytes of the defaults",
        format("%u bytes", static_cast<unsigned>(storedVideoSettings().size())));
}

void checkSettings(Library& library) {
  std::vector<uint8_t> twenty = settingsBytes(1, 3, 1, 0, 0, 0, 1, 1);
  twenty[0] = 3;
  twenty.insert(twenty.end(), {0xA1, 0xA2, 0xA3, 0xA4});
  library = reloadWithSettings(library, twenty);
  library.startupFullscreenDecision(nullptr);
  checkEqual(joinCalls(), "fullscreen 1", "20-byte version-3 value: full screen");
  checkEqual(host().windowSizeIndex, 2, "20-byte version-3 value: scale 3");
  // Saved through the dialog with one field changed, so that a save which
  // writes back what was read cannot pass.
  runDialog(library, [](HWND dialog) {
    click(dialog, 1020);
    click(dialog, IDOK);
  });
  std::vector<uint8_t> expected = twenty;
  expected[8] = 0;
  const std::vector<uint8_t> saved = storedVideoSettings();
  check(saved == expected, "dialog save: the change stored, version 3 and bytes 16 to 19 kept",
        format("%u bytes, byte0 %u, byte8 %u, byte16 %02X", static_cast<unsigned>(saved.size()),
               saved.empty() ? 0 : saved[0], saved.size() > 8 ? saved[8] : 0, saved.size() > 16 ? saved[16] : 0));

  library = reloadWithSettings(library, {1, 0, 0, 0, 4});
  library.startupFullscreenDecision(nullptr);
  checkEqual(joinCalls(), "fullscreen 0, apply 3", "short value: window, scale 4 from its low byte");

  std::vector<uint8_t> versionZero = settingsBytes(1, 4, 1, 1, 1, 1, 1, 1);
  versionZero[0] = 0;
  library = reloadWithSettings(library, versionZero);
  library.startupFullscreenDecision(nullptr);
  checkEqual(joinCalls(), "fullscreen 0, apply 1", "version-0 value: defaults");

  library = reloadWithSettings(library, {});
  library.startupFullscreenDecision(nullptr);
  checkEqual(joinCalls(), "fullscreen 0, apply 1", "no value: defaults");
  runDialog(library, [](HWND dialog) { click(dialog, IDOK); });
  check(storedVideoSettings() == settingsBytes(0, 2, 0, 0, 0, 0, 0, 0), "dialog save without a stored value: 16 bytes",
        format("%u bytes", static_cast<unsigned>(storedVideoSettings().size())));

  library = reloadWithSettings(library, settingsBytes(0, 7, 0, 0, 0, 0, 0, 0));
  library.startupFullscreenDecision(nullptr);
  checkEqual(host().windowSizeIndex, 3, "stored scale 7 gives the largest window size");

  checkSettingsOfOtherTypes(library);
}

}  // namespace

void runSettingsRecordChecks(Library& library) {
  checkOtherReasonsLeaveSettings(library);
  checkSettings(library);
}

}  // namespace harness
