/*
 * Keeps one process-wide list of paths, which note() extends while recording is on and paths()
 * hands out by reference.
 */
#include "engine/core/FilesRead.h"

#include <unordered_set>

namespace filesread {
namespace {

struct Record {
    bool on = false;
    std::vector<std::string> paths;
    std::unordered_set<std::string> known;
};

Record& record() {
    static Record instance;
    return instance;
}

}  // namespace

void setRecording(bool on) {
    clear();
    record().on = on;
}

bool recording() { return record().on; }

void note(const std::string& path) {
    Record& r = record();
    if (!r.on || path.empty()) return;
    // The set tells whether a path is new; the vector keeps the order of first use.
    if (r.known.insert(path).second) r.paths.push_back(path);
}

void clear() {
    record().paths.clear();
    record().known.clear();
}

const std::vector<std::string>& paths() { return record().paths; }

}  // namespace filesread
