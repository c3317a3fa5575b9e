#pragma once

#include <string>
#include <string_view>

namespace oriel {

// The host's own settings file, beside its executable, holds the game title.
extern const char* const kHostSettingsFileName;  // "TORV_RT.ini"
extern const char* const kHostSettingsSection;   // "TORV_RT"
extern const char* const kGameTitleKey;          // "GameTitle"
extern const char* const kDefaultGameTitle;      // "Untitled"

// The settings file in the folder of `executablePath` ("C:\Games\x.exe" ->
// "C:\Games\TORV_RT.ini", "C:\x.exe" -> "C:\TORV_RT.ini"). A path without a
// folder gives the bare file name.
std::string hostSettingsFileBeside(std::string_view executablePath);

// Whether the command line asks for the quick-patch helper ("4826" anywhere).
bool wantsQuickPatchHelper(const char* commandLine);

}  // namespace oriel
