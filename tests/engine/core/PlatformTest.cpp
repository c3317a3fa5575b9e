/*
 * Checks the platform helpers that start other programs, make folders and tell the local time. A
 * command line in the Windows form is turned by posixArgvFor into an argument list, with a probe
 * telling what each path is, and startHidden starts the result or reports why it could not. The
 * translation runs against a made-up probe and the handover against a starter that only records,
 * while the remaining start tests use the real file system and real processes.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Platform.h"
#include "tests/support/LogCapture.h"

namespace {
std::vector<std::string> started;
// Reports success without running anything, so the test sees only what startHidden hands over.
platform::StartResult recordStart(const std::string& commandLine) {
    started.push_back(commandLine);
    platform::StartResult result;
    result.outcome = platform::StartResult::Outcome::STARTED;
    return result;
}
// Paths naming "missing" do not exist, ".exe" files are executable, the
// rest are ordinary files.
platform::PathKind probeByName(const std::string& path) {
    // Missing is tested first, so a program that is not there counts as missing and not as
    // executable.
    if (path.find("missing") != std::string::npos) return platform::PathKind::Missing;
    return path.find(".exe") != std::string::npos ? platform::PathKind::Executable : platform::PathKind::Other;
}
}  // namespace

TEST(Platform, StartHiddenHandsOverTheExactCommandLine) {
    started.clear();
    // The setter returns the starter it replaces, which is put back below so that later tests
    // start real programs.
    auto previous = platform::setProcessStarter(&recordStart);
    EXPECT_TRUE(platform::startHidden("cmd /c start HUN\\game1.exe").started());
    EXPECT_TRUE(platform::startHidden("cmd /c start readme_hu.txt").started());
    platform::setProcessStarter(previous);
    // The starter gets the text as it was given, backslashes and "cmd /c start" included; no
    // translation happens before it.
    EXPECT_EQ(started, std::vector<std::string>({"cmd /c start HUN\\game1.exe", "cmd /c start readme_hu.txt"}));
}

TEST(Platform, PosixTranslationOfStart) {
    using V = std::vector<std::string>;
    struct Case {
        const char* commandLine;
        V expected;
    };
    // An executable is run directly, and a bare name gets "./" so that it is taken from the
    // current folder and not looked up in PATH. Other files go to the desktop's opener as one
    // argument, blanks included. An empty list means there is nothing to start.
    const Case cases[] = {
        {"cmd /c start HUN\\game1.exe", {"HUN/game1.exe"}},
        {"cmd /c start game.exe", {"./game.exe"}},
        {"cmd /c start readme\\hu.txt", {"xdg-open", "readme/hu.txt"}},
        {"CMD /C START  My Docs\\a b.txt ", {"xdg-open", "My Docs/a b.txt"}},
        // Tabs separate as blanks do.
        {"cmd\t/c\tstart\t\tMy Docs\\a b.txt\t", {"xdg-open", "My Docs/a b.txt"}},
        {"cmd /c start notepad\treadme.txt", {"xdg-open", "readme.txt"}},
        {"cmd /c start ; rm -rf x", {"xdg-open", "; rm -rf x"}},  // one argument, never a shell
        {"cmd /c start", {}},
        {"notepad readme.txt", {"notepad", "readme.txt"}},
        {"", {}},
        // A text shown in notepad goes to the desktop's viewer.
        {"cmd /c start notepad readme.txt", {"xdg-open", "readme.txt"}},
        {"cmd /c start NOTEPAD.EXE docs\\read me.txt", {"xdg-open", "docs/read me.txt"}},
        {"cmd /c start notepad game.exe", {"xdg-open", "game.exe"}},  // shown, not run
        {"cmd /c start notepad", {}},                                  // nothing to show
        // What is not there is not handed on.
        {"cmd /c start missing\\Game.EXE", {}},
        {"cmd /c start notepad missing.txt", {}},
        {"cmd /c start https://example.invalid/missing", {"xdg-open", "https://example.invalid/missing"}},
    };
    tgtest::LogCapture log;
    for (const Case& c : cases) EXPECT_EQ(platform::posixArgvFor(c.commandLine, &probeByName), c.expected) << c.commandLine;
    // The two are the missing game and the missing text. The web address also contains "missing"
    // but is handed on, so it is not treated as a file.
    EXPECT_EQ(log.count("!E! platform::posixArgvFor: Nothing to start, file not found: "), 2) << log.dump();
    EXPECT_TRUE(log.contains("file not found: missing/Game.EXE"));
    EXPECT_TRUE(log.contains("file not found: missing.txt"));
}

#ifndef _WIN32
TEST(Platform, AGameThatIsNotThereIsNotStarted) {
    tgtest::LogCapture log;
    const platform::StartResult result = platform::startHidden("cmd /c start tg_no_such_folder\\TavikGame.EXE");
    EXPECT_EQ(result.outcome, platform::StartResult::Outcome::NOT_FOUND);
    // The target is the translated path, with forward slashes and the letter case kept.
    EXPECT_EQ(result.target, "tg_no_such_folder/TavikGame.EXE");
    EXPECT_TRUE(log.contains("!E! platform::posixArgvFor: Nothing to start, file not found: tg_no_such_folder/TavikGame.EXE"))
        << log.dump();
}

// A text to show needs the desktop's opener; without one the start says so
// instead of failing unseen.
TEST(Platform, WithoutTheDesktopsOpenerAFileIsNotOpened) {
    namespace fs = std::filesystem;
    // mkdtemp writes the chosen name over the six X characters, so it needs a writable string and
    // not a literal.
    std::string pattern = (fs::temp_directory_path() / "tg_platform_opener_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    // The file has to exist, or the start would end as NOT_FOUND before the opener matters.
    std::ofstream(dir / "readme.txt") << "text\n";
    const char* path = std::getenv("PATH");
    // Copied before PATH changes, since the pointer from getenv may not stay valid after that.
    const std::string savedPath = path ? path : "";
    ::setenv("PATH", dir.c_str(), 1);  // a folder without xdg-open
    tgtest::LogCapture log;
    const platform::StartResult result = platform::startHidden("cmd /c start notepad " + (dir / "readme.txt").string());
    ::setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(result.outcome, platform::StartResult::Outcome::NO_OPENER);
    EXPECT_EQ(result.target, (dir / "readme.txt").string());
    EXPECT_TRUE(log.contains("!E! platform::startHidden: Couldn't open " + (dir / "readme.txt").string() +
                             ": the desktop's opener (xdg-open) is missing"))
        << log.dump();
    fs::remove_all(dir);
}
#endif

#ifndef _WIN32
TEST(Platform, StartsADetachedProgramAndGoesOn) {
    namespace fs = std::filesystem;
    // A folder of this run alone: the default and sanitizer trees run at once.
    std::string pattern = (fs::temp_directory_path() / "tg_platform_start_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const fs::path script = dir / "prog.sh";
    // The test writes "go" to let the program finish, and the program writes the marker to tell
    // how it ended.
    const fs::path go = dir / "go";
    const fs::path marker = dir / "ran";
    {
        // The program waits for "go", which the test writes only once the
        // start returned: a start that waited for the program would see it
        // give up instead.
        std::ofstream out(script);
        // The program looks for "go" up to 600 times with 0.05 s between, about 30 s, and then
        // gives up. It writes its answer to a .tmp file and renames it, so the test cannot find a
        // marker that is only half written.
        out << "#!/bin/sh\ni=0\nwhile [ ! -e '" << go.string() << "' ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
            << "if [ -e '" << go.string() << "' ]; then echo go > '" << marker.string() << ".tmp'; else echo gave-up > '"
            << marker.string() << ".tmp'; fi\nmv '" << marker.string() << ".tmp' '" << marker.string() << "'\n";
    }
    // A new file from ofstream is not executable, so the permission has to be added before the
    // start.
    fs::permissions(script, fs::perms::owner_all);
    EXPECT_TRUE(platform::startHidden("cmd /c start " + script.string()).started());
    std::ofstream(go) << "go\n";
    // Waits up to 1000 times 20 ms, about 20 s, and stops as soon as the marker is there.
    for (int i = 0; i < 1000 && !fs::exists(marker); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(marker));
    std::ifstream in(marker);
    std::string word;
    in >> word;
    EXPECT_EQ(word, "go");
    // Without "cmd /c start" the first word is the program itself. The target names it without its
    // arguments, and the outcome is FAILED, not NOT_FOUND.
    const platform::StartResult refused = platform::startHidden("tg-no-such-program-here --flag");
    EXPECT_EQ(refused.outcome, platform::StartResult::Outcome::FAILED);
    EXPECT_EQ(refused.target, "tg-no-such-program-here");
    fs::remove_all(dir);
}
#endif

TEST(Platform, MakeDirectoryAndLocalTime) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tg_platform_mkdir_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    EXPECT_EQ(platform::makeDirectory(dir.string()), 0);
    EXPECT_TRUE(fs::is_directory(dir));
    // A folder that already exists is a failure here, so callers that accept one must allow for
    // the nonzero result.
    EXPECT_NE(platform::makeDirectory(dir.string()), 0);
    fs::remove_all(dir);
    const platform::LocalTime t = platform::localTime();
    EXPECT_GE(t.year, 2020);
    EXPECT_TRUE(t.month >= 1 && t.month <= 12);
    EXPECT_FALSE(platform::basePath().empty());
    // The path ends in a slash, so a name can be appended to it directly.
    EXPECT_EQ(platform::basePath().back(), '/');
}
