#pragma once
// A fresh temporary folder that is the current directory while the object
// lives, so data files can be laid out below "resources/" exactly as the
// engine expects them. The previous directory comes back and the folder is
// removed at the end.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace tgtest {

class ScopedWorkDir {
public:
    ScopedWorkDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tg-data-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create a temporary folder";
        dir_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    ~ScopedWorkDir() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    ScopedWorkDir(const ScopedWorkDir&) = delete;
    ScopedWorkDir& operator=(const ScopedWorkDir&) = delete;

    const std::filesystem::path& path() const { return dir_; }

    // Writes bytes exactly as given, creating the folders on the way.
    void write(const std::string& relativePath, std::string_view contents) const {
        const std::filesystem::path target = dir_ / relativePath;
        std::filesystem::create_directories(target.parent_path());
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    }
    void writeResource(const std::string& name, std::string_view contents) const {
        write("resources/" + name, contents);
    }

    static std::string readFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path dir_;
    std::filesystem::path previous_;
};

}  // namespace tgtest
