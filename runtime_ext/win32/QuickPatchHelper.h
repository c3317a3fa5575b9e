#pragma once

#include <string>

namespace oriel {

// Starts the quick-patch helper thread once per process; later calls do
// nothing. Returns whether the helper runs.
bool startQuickPatchHelper();

// Puts `text` on the clipboard as CF_TEXT; false when any step fails.
bool copyTextToClipboard(const std::string& text);

}  // namespace oriel
