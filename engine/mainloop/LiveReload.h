#pragma once
// Live reload (`--watch`): the program keeps running while its data
// changes. A DataWatch thread checks the data tree after each change; here,
// between frames, a clean check reloads the data in place (MainLoop::
// reloadData) and a check with problems shows them in a ProblemPanel over
// the last good data. A main loop has one only with --watch.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/mainloop/DataWatch.h"
#include "engine/mainloop/ProblemPanel.h"

class MainLoop;

class LiveReload {
public:
    struct Settings {
        std::string dataRoot;  // the data tree's folder (resources/)
        uint32_t quietMs = 100;  // how long changes must rest before a check
        // Files the program reads that are not data (its own settings).
        std::vector<std::string> ignoredFiles;
    };

    LiveReload(DataWatch::Check check, const Settings& settings);

    // Starts the watch and a first check, which shows the panel when the
    // data was broken from the start; false (logged) when the system cannot
    // watch folders.
    bool start();
    // Main thread, once per frame before it is drawn: hands the files read
    // since the last frame to the watch, and acts on a finished check.
    void frameStep(MainLoop& loop);

    ProblemPanel& panel() { return panel_; }
    const DataWatch& watch() const { return watch_; }
    // Reloads done so far.
    uint64_t reloads() const { return reloads_; }

private:
    void handFilesToWatch();
    // The font file of the data on screen, for the panel.
    static std::string dataFontFile();

    DataWatch watch_;
    ProblemPanel panel_;
    std::set<std::string> ignored_;
    size_t filesHanded_ = static_cast<size_t>(-1);
    uint64_t reloads_ = 0;
};
