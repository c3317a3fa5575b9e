#include "launcher/WatchCheck.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/core/ChildProcess.h"
#include "engine/data/TextHelpers.h"

namespace fs = std::filesystem;

namespace {

// Long enough for a large tree on a slow machine; a check that hangs must
// not stop the watch for good.
constexpr int kCheckTimeoutMs = 20000;

bool isSummary(const std::string& line) {
    static const std::regex summary(R"(^(OK: .*|\d+ problems? found\.)$)");
    return std::regex_match(line, summary);
}

std::string trimmed(std::string text) {
    trimLeft(text);
    trimRight(text);
    return text;
}

}  // namespace

int lineOfKey(const std::string& path, const std::string& section, const std::string& key, int occurrence) {
    if (section.empty() && key.empty()) return 0;
    std::ifstream in(DataWatch::pathOf(path), std::ios::binary);
    if (!in) return 0;
    std::string current;
    int header = 0;
    int number = 0;
    int seen = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        line = trimmed(line);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            current = trimmed(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            if (current == section && header == 0) header = number;
            continue;
        }
        const size_t equals = line.find('=');
        if (key.empty() || equals == std::string::npos || current != section) continue;
        if (trimmed(line.substr(0, equals)) == key && ++seen == occurrence) return number;
    }
    return occurrence == 1 ? header : 0;
}

std::vector<std::string> problemLines(const std::string& checkOutput, const std::string& folder) {
    // Already "FILE:LINE: ..." or "FILE:LINE:COLUMN: ...".
    static const std::regex placed(R"(^[^ ].*?:\d+(:\d+)?: .*)");
    std::vector<std::string> out;
    std::istringstream lines(checkOutput);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || isSummary(line)) continue;
        if (std::regex_match(line, placed)) {
            out.push_back(line);
            continue;
        }
        // "file [section] key: message", "file [section]: message" or
        // "file: message".
        const size_t colon = line.find(": ");
        if (colon == std::string::npos) {
            out.push_back(line);
            continue;
        }
        const std::string head = line.substr(0, colon);
        std::string file = head;
        std::string section;
        std::string key;
        const size_t open = head.find(" [");
        const size_t close = head.rfind(']');
        if (open != std::string::npos && close != std::string::npos && close > open) {
            file = head.substr(0, open);
            section = head.substr(open + 2, close - open - 2);
            key = trimmed(head.substr(close + 1));
        }
        const fs::path where = DataWatch::pathOf(file).is_absolute() ? DataWatch::pathOf(file)
                                                                      : DataWatch::pathOf(folder) / DataWatch::pathOf(file);
        const std::string message = line.substr(colon + 2);
        int number = lineOfKey(DataWatch::textOf(where), section, key);
        // A key given twice is wrong where it is given again.
        static const std::regex duplicate(R"(^Duplicated value: (.*) / (.*)$)");
        std::smatch match;
        if (number == 0 && section.empty() && std::regex_match(message, match, duplicate))
            number = lineOfKey(DataWatch::textOf(where), match[1], match[2], 2);
        std::string place = file;
        if (number > 0) place.append(":").append(std::to_string(number));
        const std::string what = head.size() > file.size() ? head.substr(file.size() + 1) + ": " : "";
        out.push_back(place + ": " + what + message);
    }
    return out;
}

DataCheckOutcome checkInChildProcess(const std::string& program, const std::string& folder, bool softwareRenderer) {
    DataCheckOutcome outcome;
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
    if (!run.started) {
        outcome.problems.push_back("the data could not be checked: " + program + " did not start");
        return outcome;
    }
    if (!run.finished) {
        outcome.problems.push_back("the data could not be checked: the check did not finish in " +
                                   std::to_string(kCheckTimeoutMs / 1000) + " s");
        return outcome;
    }
    outcome.problems = problemLines(run.output, folder);
    if (run.exitCode == 0) {
        outcome.clean = true;
        outcome.problems.clear();
        return outcome;
    }
    if (run.exitCode != 1)
        outcome.problems.insert(outcome.problems.begin(),
                                "the data could not be checked: the check ended with exit code " + std::to_string(run.exitCode));
    else if (outcome.problems.empty())
        outcome.problems.push_back("the check found problems but named none");
    return outcome;
}
