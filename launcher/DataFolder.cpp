/*
 * Builds a short list of candidate folders from the command line's folder, or else from the
 * working and program folders, then walks it twice: once for the main configuration, once for a
 * bare "resources" folder. The file system is only queried here; nothing is changed.
 */
#include "launcher/DataFolder.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The error_code overload makes a failed query answer false instead of throwing, so an unreadable
// path counts as absent.
bool isFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool holdsMainConfig(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "resources" / "config" / "main.config", ec);
}

// "dir/" and "dir" name the same folder; the last part of the name counts.
fs::path withoutTrailingSeparator(const std::string& folder) {
    fs::path path(folder);
    // "data/" has an empty last part, so its parent "data" is taken; the root "/" is its own
    // parent and stays.
    if (!path.has_filename() && path.has_parent_path()) path = path.parent_path();
    return path;
}

}  // namespace

std::string parentOfDataFolder(const std::string& folder) {
    if (folder.empty()) return {};
    const fs::path path = withoutTrailingSeparator(folder);
    if (path.filename() != "resources" || !isFolder(path) || isFolder(path / "resources")) return {};
    std::error_code ec;
    // Made absolute first, because a plain "resources" has no parent part to return.
    const fs::path parent = fs::absolute(path, ec).parent_path();
    return ec ? std::string() : parent.string();
}

DataFolderChoice chooseDataFolder(const std::string& named, const std::string& workingFolder,
                                  const std::string& programFolder) {
    DataFolderChoice choice;
    std::vector<fs::path> candidates;
    if (!named.empty()) {
        const std::string parent = parentOfDataFolder(named);
        candidates.push_back(parent.empty() ? withoutTrailingSeparator(named) : fs::path(parent));
    } else {
        candidates.push_back(withoutTrailingSeparator(workingFolder));
        const fs::path program = withoutTrailingSeparator(programFolder);
        std::error_code ec;
        // Compares the folders themselves, not their spelling, so one folder is not tried twice; a
        // failed comparison keeps both.
        if (!programFolder.empty() && !fs::equivalent(candidates.front(), program, ec)) candidates.push_back(program);
    }
    for (const fs::path& folder : candidates) choice.lookedIn.push_back((folder / "resources").string());
    for (const fs::path& folder : candidates) {
        if (holdsMainConfig(folder)) {
            choice.folder = folder.string();
            return choice;
        }
    }
    // A data tree without its main configuration is still the one meant:
    // what it lacks is then told by name.
    for (const fs::path& folder : candidates) {
        if (isFolder(folder / "resources")) {
            choice.folder = folder.string();
            return choice;
        }
    }
    return choice;
}
