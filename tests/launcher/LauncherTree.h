#pragma once
// A copy of the bundled launcher data in a folder of its own, made the
// current folder for the test's lifetime (the language file is read from
// beside "resources").
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

class LauncherTree {
public:
    explicit LauncherTree(const std::string& tag) {
        namespace fs = std::filesystem;
        previous_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("tg_launcher_" + tag + "_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy(fs::path(TG_SOURCE_DIR) / "resources", dir_ / "resources", fs::copy_options::recursive);
        fs::current_path(dir_);
    }
    ~LauncherTree() {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }
    const std::filesystem::path& dir() const { return dir_; }
    void write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((dir_ / relative).parent_path());
        std::ofstream(dir_ / relative, std::ios::binary) << text;
    }
    std::string read(const std::string& relative) const {
        std::ifstream in(dir_ / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path previous_, dir_;
};
