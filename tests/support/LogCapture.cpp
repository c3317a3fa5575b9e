/*
 * Registers a log observer for the object's lifetime, stores what it receives in a vector, and
 * answers queries by scanning that vector.
 */
#include "tests/support/LogCapture.h"

#include "engine/core/Log.h"

namespace tgtest {

LogCapture::LogCapture() {
    setLogObserver([this](int level, const std::string& line) { lines_.push_back({level, line}); });
}

// The callback captures this, so it is unhooked before lines_ is destroyed.
LogCapture::~LogCapture() { setLogObserver(nullptr); }

int LogCapture::count(const std::string& text) const {
    int n = 0;
    // A line holding the text twice still counts once; empty text matches every line.
    for (const auto& l : lines_)
        if (l.line.find(text) != std::string::npos) ++n;
    return n;
}

int LogCapture::countLevel(int level) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.level == level) ++n;
    return n;
}

std::string LogCapture::dump() const {
    std::string out;
    for (const auto& l : lines_) out += l.line + "\n";
    return out;
}

}  // namespace tgtest
