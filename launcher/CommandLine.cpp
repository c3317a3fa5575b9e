/*
 * Turns the launcher's arguments into one options struct and supplies the help and version texts.
 * Arguments are read from left to right; help, version and a mistake end the reading at once, so
 * whatever follows them goes unseen. The other options only fill fields and can be combined.
 * Nothing is printed here: a mistake comes back as the Error action with its message.
 */
#include "launcher/CommandLine.h"

#include "launcher/Version.h"

namespace {
constexpr const char* kVersion = TG_VERSION_TEXT;
}

// The list must not contain the program's name, since reading starts at index 0 and the name would
// be refused as an unknown option. An empty list gives the defaults, with the Run action.
CommandLineOptions parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--help" || a == "-h") {
            options.action = CommandLineOptions::Action::Help;
            return options;
        }
        if (a == "--version") {
            options.action = CommandLineOptions::Action::Version;
            return options;
        }
        if (a == "--check") {
            options.action = CommandLineOptions::Action::Check;
            // An option after it, long or short, is an option, not the
            // folder (a folder whose name starts with '-' is given as ./-x).
            if (i + 1 < arguments.size() && arguments[i + 1].rfind('-', 0) != 0) options.checkFolder = arguments[++i];
        } else if (a == "--json") {
            options.json = true;
        } else if (a == "--data") {
            // Unlike the folder of --check, this one is required and may start with '-': "--data
            // --watch" names a folder called --watch.
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                options.action = CommandLineOptions::Action::Error;
                options.error = "--data needs a folder";
                return options;
            }
            // Stepping i past the folder keeps the loop from reading it as an option. When --data
            // is repeated, the last folder wins.
            options.dataFolder = arguments[++i];
        } else if (a == "--profile") {
            options.profile = true;
        } else if (a == "--show-hitboxes") {
            options.showHitboxes = true;
        } else if (a == "--watch") {
            options.watch = true;
        } else if (options.action == CommandLineOptions::Action::Check && options.checkFolder.empty() &&
                   a.rfind('-', 0) != 0) {
            // Reached by "data" in "--check --json data". A second folder, or one written before
            // --check, fails the condition and is refused as unknown.
            options.checkFolder = a;  // the folder may follow other options
        } else {
            // Fields filled by earlier options keep their values, so a caller has to look at the
            // action first.
            options.action = CommandLineOptions::Action::Error;
            options.error = "unknown option: " + a;
            return options;
        }
    }
    // Tested after the loop because --check may come later: "--json --check" passes, while
    // "--json" alone still has the Run action and fails.
    if (options.json && options.action != CommandLineOptions::Action::Check) {
        options.action = CommandLineOptions::Action::Error;
        options.error = "--json goes with --check";
    }
    return options;
}

// Written by hand apart from the parser, so a new option in parseCommandLine needs its lines here
// too.
std::string usageText(const std::string& programName) {
    return "Usage: " + programName +
           " [option]\n"
           "Shows the game menu described by the data files in a \"resources\" folder:\n"
           "the one in the current folder, else the one beside the program.\n"
           "\n"
           "Options:\n"
           "  --help            show this text and exit\n"
           "  --version         show the version and exit\n"
           "  --check [FOLDER]  check the data files under FOLDER/resources (default: the\n"
           "                    current folder) without opening a window; prints every\n"
           "                    problem as FILE:LINE:COLUMN: error|warning: [section]\n"
           "                    key: message; exit code 0 when nothing was wrong, 1\n"
           "                    otherwise\n"
           "  --json            with --check: the problems as one JSON document\n"
           "  --data FOLDER     use the data under FOLDER/resources (FOLDER may also name\n"
           "                    the resources folder itself)\n"
           "  --profile         measure each frame's draw, input, logic and sound time and\n"
           "                    show the timings in the top right corner (for tuning data)\n"
           "  --show-hitboxes   outline the hitbox of every object (the timings show too)\n"
           "  --watch           keep running while the data files change: after each save\n"
           "                    the data is checked as --check does; without errors it is\n"
           "                    loaded again in the same window (language, focus and\n"
           "                    pointer kept), with errors the last good data stays; a\n"
           "                    panel over the window lists the errors and warnings as\n"
           "                    --check prints them\n"
           "\n"
           "Alt+Enter or F11 switches between the window and the full screen. The chosen\n"
           "language and screen are kept in language.config beside the resources folder.\n";
}

// The explicit std::string is needed because two character pointers can't be joined with +.
std::string versionText() { return std::string("tg-launcher ") + kVersion + "\n"; }
