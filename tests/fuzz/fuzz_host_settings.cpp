// Feeds arbitrary bytes as the host executable's path and as its command
// line. The settings file always lies in the path's folder, and the
// quick-patch helper is asked for exactly when "4826" occurs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime_ext/HostSettingsFile.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view path(reinterpret_cast<const char*>(data), size);
    const std::string file = oriel::hostSettingsFileBeside(path);
    const std::string_view name = oriel::kHostSettingsFileName;
    require(file.size() >= name.size() && std::string_view(file).substr(file.size() - name.size()) == name);
    const std::string_view folder = std::string_view(file).substr(0, file.size() - name.size());
    require(path.substr(0, folder.size()) == folder);
    require(folder.empty() || folder.back() == '/' || folder.back() == '\\');
    require(path.substr(folder.size()).find_first_of("/\\") == std::string_view::npos);

    // The command line ends at its first zero byte, as a C string does.
    const std::string commandLine(path);
    const std::string_view visible(commandLine.c_str());
    require(oriel::wantsQuickPatchHelper(commandLine.c_str()) == (visible.find("4826") != std::string_view::npos));
    require(!oriel::wantsQuickPatchHelper(nullptr));
    return 0;
}
