/*
 * Supplies the names for the settings file, builds its path from the executable's, and separately
 * searches the command line for a marker.
 */
#include "runtime_ext/HostSettingsFile.h"

#include <cstring>

namespace oriel {

const char* const kHostSettingsFileName = "TORV_RT.ini";
const char* const kHostSettingsSection = "TORV_RT";
const char* const kGameTitleKey = "GameTitle";
const char* const kDefaultGameTitle = "Untitled";

std::string hostSettingsFileBeside(std::string_view executablePath) {
  const std::size_t slash = executablePath.find_last_of("\\/");
  // The prefix keeps its last slash, of either kind, so the name can follow directly.
  std::string path(slash == std::string_view::npos ? std::string_view() : executablePath.substr(0, slash + 1));
  path += kHostSettingsFileName;
  return path;
}

bool wantsQuickPatchHelper(const char* commandLine) {
  return commandLine != nullptr && std::strstr(commandLine, "4826") != nullptr;
}

}  // namespace oriel
