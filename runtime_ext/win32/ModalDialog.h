#pragma once

#include <windows.h>

namespace oriel {

// Runs dialog `resource` of `module` modally, owned by `owner`, as
// DialogBoxParam does, and leaves the owner as it found it however the
// dialog ends. A dialog destroyed without EndDialog (with its owner's owner,
// say) or ended by a WM_QUIT leaves its owner disabled, and the activation
// then goes elsewhere: the owner is enabled again when it was enabled
// before, and brought back to the front when it was there before and no
// other program has taken the front meanwhile.
INT_PTR runModalDialog(HMODULE module, int resource, HWND owner, DLGPROC procedure, LPARAM parameter);

}  // namespace oriel
