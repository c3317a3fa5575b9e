#pragma once

#include <windows.h>

namespace oriel {

// Runs the video settings dialog (resource 1000) modally, owned by `owner`.
// OK copies the controls into the settings, stores them when "save as
// default" is checked, and returns 1. Every other ending returns 0 and
// leaves the settings alone: Cancel, closing, EndDialog from elsewhere
// whatever its result, the window destroyed, a WM_QUIT (left queued for the
// host). A dialog that cannot be made returns -1.
INT_PTR runSettingsDialog(HWND owner);

// Brings the innermost open dialog of the library to the front.
void bringOpenDialogToFront();

}  // namespace oriel
