#pragma once
// Records every log line produced while it is alive, so tests can check the
// exact messages an operation writes.
#include <string>
#include <vector>

namespace tgtest {

struct CapturedLine {
    int level;
    std::string line;
};

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<CapturedLine>& lines() const { return lines_; }
    // Number of lines that contain the given text.
    int count(const std::string& text) const;
    bool contains(const std::string& text) const { return count(text) > 0; }
    // Number of lines at the given level.
    int countLevel(int level) const;
    void clear() { lines_.clear(); }
    // All lines joined with newlines, for failure messages.
    std::string dump() const;

private:
    std::vector<CapturedLine> lines_;
};

}  // namespace tgtest
