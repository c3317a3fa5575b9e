#pragma once

#include "tests/runtime_ext/wine/FakeHost.h"

namespace harness {

void runExportChecks();
// Window procedure, system menu and dialogs; called by runExportChecks.
void runWindowChecks(Library& library);
void runQuickPatchChecks();

}  // namespace harness
