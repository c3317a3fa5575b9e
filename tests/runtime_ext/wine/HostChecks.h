#pragma once

#include "tests/runtime_ext/wine/FakeHost.h"

namespace harness {

void runExportChecks();
// The stored settings record; called by runExportChecks.
void runSettingsRecordChecks(Library& library);
// Window procedure, system menu and dialogs; called by runExportChecks.
void runWindowChecks(Library& library);
// Opens the settings dialog (and with `volume` the volume dialog) for a
// screenshot; returns when the dialogs are closed.
void showDialogs(bool volume);
void runQuickPatchChecks();
// Every way the dialogs can end besides OK, and the game window or the
// library going away under them.
void runEndingChecks();

}  // namespace harness
