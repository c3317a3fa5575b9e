#pragma once
// Reading what a launcher run left behind: its log folder and files.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace e2e {

inline std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The newest log file written after `since`, or empty.
inline std::filesystem::path newestLog(const std::filesystem::path& dir, std::filesystem::file_time_type since) {
    std::filesystem::path best;
    std::filesystem::file_time_type bestTime = since;
    if (!std::filesystem::exists(dir)) return best;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.last_write_time() >= bestTime) {
            best = entry.path();
            bestTime = entry.last_write_time();
        }
    }
    return best;
}

}  // namespace e2e
