#include "launcher/WatchCheck.h"

#include <sstream>

#include "engine/core/ChildProcess.h"

namespace {

// Long enough for a large tree on a slow machine; a check that hangs must
// not stop the watch for good.
constexpr int kCheckTimeoutMs = 20000;

// Whether the line, "PLACE: error: ..." or "PLACE: warning: ...", tells an
// error: the first severity word after the place decides.
bool isError(const std::string& line) {
    const size_t error = line.find(": error: ");
    const size_t warning = line.find(": warning: ");
    return error != std::string::npos && (warning == std::string::npos || error < warning);
}

}  // namespace

DataCheckOutcome outcomeOfCheck(const std::string& output, int exitCode, const std::string& folder) {
    DataCheckOutcome outcome;
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // The check names the files from where it was started: here, the
        // data folder.
        const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
        if (!prefix.empty() && line.compare(0, prefix.size(), prefix) == 0) line.erase(0, prefix.size());
        lines.push_back(line);
    }
    if (exitCode != 0 && exitCode != 1) {
        outcome.problems.push_back("tg-launcher: error: the data could not be checked: the check ended with exit code " +
                                   std::to_string(exitCode));
        outcome.problems.insert(outcome.problems.end(), lines.begin(), lines.end());
        return outcome;
    }
    // The last line sums up.
    if (!lines.empty()) lines.pop_back();
    outcome.problems = lines;
    bool errors = false;
    for (const std::string& line : lines) errors = errors || isError(line);
    outcome.clean = exitCode == 0 || !errors;
    if (exitCode == 1 && lines.empty()) {
        outcome.clean = false;
        outcome.problems.push_back("tg-launcher: error: the check found problems but named none");
    }
    return outcome;
}

DataCheckOutcome checkInChildProcess(const std::string& program, const std::string& folder, bool softwareRenderer) {
    // The check's own defaults, whatever this program was started with: no
    // window, no sound, and no frame times written over this program's.
    std::vector<std::string> environment{"SDL_AUDIODRIVER=dummy", "TG_FRAME_TIMES="};
    if (softwareRenderer) {
        environment.push_back("SDL_VIDEODRIVER=dummy");
        environment.push_back("SDL_RENDER_DRIVER=software");
    } else {
        environment.push_back("SDL_VIDEODRIVER=offscreen");
    }
    const platform::ChildRun run = platform::runCapturingOutput(program, {"--check", folder}, environment, kCheckTimeoutMs);
    DataCheckOutcome outcome;
    if (!run.started) {
        outcome.problems.push_back("tg-launcher: error: the data could not be checked: " + program + " did not start");
        return outcome;
    }
    if (!run.finished) {
        outcome.problems.push_back("tg-launcher: error: the data could not be checked: the check did not finish in " +
                                   std::to_string(kCheckTimeoutMs / 1000) + " s");
        return outcome;
    }
    return outcomeOfCheck(run.output, run.exitCode, folder);
}
