#pragma once

#include <windows.h>

namespace oriel {

// Runs the video settings dialog (resource 1000) modally, owned by `owner`.
// OK copies the controls into the settings, stores them when "save as
// default" is checked, and returns 1; Cancel returns 0; a dialog that cannot
// be made returns -1.
INT_PTR runSettingsDialog(HWND owner);

}  // namespace oriel
