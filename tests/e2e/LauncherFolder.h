#pragma once
// A folder of the test's own holding a copy of tg-launcher beside a copy of
// a data tree, as the program ships: its language file, its logs (below the
// program's folder) and anything the test adds stay in there, and the
// folder is removed however the test ends.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace e2e {

class LauncherFolder {
public:
    // `tag` names the test; `resources` is the data tree to copy.
    LauncherFolder(const std::string& tag, const std::filesystem::path& resources) {
        namespace fs = std::filesystem;
        dir_ = fs::temp_directory_path() / ("tg_e2e_" + tag + "_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy(resources, dir_ / "resources", fs::copy_options::recursive);
        fs::copy_file(TG_LAUNCHER_PATH, program());
    }
    ~LauncherFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    LauncherFolder(const LauncherFolder&) = delete;
    LauncherFolder& operator=(const LauncherFolder&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path program() const { return dir_ / "tg-launcher"; }
    std::filesystem::path logs() const { return dir_ / "logs"; }

    // A stand-in for a game: a script that notes in started.txt how it was
    // started.
    void addGame(const std::string& relative) const {
        const std::filesystem::path game = dir_ / relative;
        std::filesystem::create_directories(game.parent_path());
        std::ofstream(game) << "#!/bin/sh\necho \"$0\" >> \"$(dirname \"$0\")/../started.txt\"\n";
        std::filesystem::permissions(game, std::filesystem::perms::owner_all);
    }

private:
    std::filesystem::path dir_;
};

}  // namespace e2e
