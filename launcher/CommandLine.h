#pragma once
// The launcher's command-line options.
#include <string>
#include <vector>

struct CommandLineOptions {
    enum class Action { Run, Help, Version, Check, Error };
    Action action = Action::Run;
    std::string checkFolder;  // --check's folder; empty for the current one
    bool json = false;        // --check --json: the problems as one JSON document
    std::string dataFolder;   // --data's folder; empty: looked for
    bool profile = false;     // timings measured and shown on screen
    bool showHitboxes = false;
    bool watch = false;  // live reload of the data while it runs
    std::string error;  // what was wrong, for Action::Error
};

CommandLineOptions parseCommandLine(const std::vector<std::string>& arguments);
std::string usageText(const std::string& programName);
std::string versionText();
