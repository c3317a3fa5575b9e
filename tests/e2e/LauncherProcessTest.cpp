// Runs tg-launcher as a separate process in a real window, asks it to close
// and checks its exit code and log.
#include <gtest/gtest.h>

#include "tests/e2e/LauncherFolder.h"
#include "tests/e2e/LauncherLogFiles.h"
#include "tests/e2e/PrivateDisplay.h"
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

using e2e::newestLog;
using e2e::readAll;

struct LauncherRun {
    int exitCode = -1;
    std::string log;
    std::string stderrText;
};

// Starts the launcher of `folder` there, waits until its frame loop runs,
// then delivers `signal` and collects the result.
LauncherRun runLauncherAndSignal(const e2e::LauncherFolder& folder, int signalNumber, int idleMilliseconds) {
    LauncherRun result;
    const fs::path exe = folder.program();
    const fs::path& workDir = folder.dir();
    const fs::path logDir = folder.logs();
    fs::create_directories(logDir);
    const auto before = fs::file_time_type::clock::now() - std::chrono::seconds(1);
    const fs::path errFile = workDir / "stderr.txt";

    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(workDir.c_str()) != 0) _exit(126);
        ::setenv("TG_LOG_TO_FILE", "1", 1);
        ::unsetenv("SDL_VIDEODRIVER");
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The display's GL driver keeps allocations it never frees; leaks of
        // our own code are checked by the unit tests on the offscreen driver.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        if (!std::freopen(errFile.c_str(), "w", stderr)) _exit(125);
        ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Wait for the frame loop to start (the log says "Running Program").
    fs::path log;
    for (int i = 0; i < 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        log = newestLog(logDir, before);
        if (!log.empty() && readAll(log).find("Running Program") != std::string::npos) break;
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            result.stderrText = readAll(errFile);
            result.log = log.empty() ? "" : readAll(log);
            return result;
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(idleMilliseconds));
    ::kill(child, signalNumber);
    int status = 0;
    for (int i = 0; i < 200 && ::waitpid(child, &status, WNOHANG) != child; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (::waitpid(child, &status, WNOHANG) == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.log = readAll(newestLog(logDir, before));
    result.stderrText = readAll(errFile);
    return result;
}

// Starts the launcher of `folder` there with the given audio driver and
// waits (at most 30 s) for it to end on its own.
LauncherRun runLauncherToExit(const e2e::LauncherFolder& folder, const char* audioDriver) {
    LauncherRun result;
    const fs::path exe = folder.program();
    const fs::path& workDir = folder.dir();
    const fs::path errFile = workDir / "stderr.txt";
    const pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(workDir.c_str()) != 0) _exit(126);
        ::unsetenv("SDL_VIDEODRIVER");
        ::setenv("SDL_AUDIODRIVER", audioDriver, 1);
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        if (!std::freopen(errFile.c_str(), "w", stderr)) _exit(125);
        ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 600 && !ended; ++i) {
        ended = ::waitpid(child, &status, WNOHANG) == child;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.stderrText = readAll(errFile);
    return result;
}

}  // namespace

TEST(LauncherProcess, OpensItsWindowAndClosesCleanlyOnQuit) {
    const e2e::PrivateDisplay xserver;
    ASSERT_TRUE(xserver.ok()) << xserver.error();
    const char* root = std::getenv("TG_REPO_ROOT");
    ASSERT_NE(root, nullptr);
    const e2e::LauncherFolder folder("process_quit", fs::path(root) / "resources");
    const LauncherRun run = runLauncherAndSignal(folder, SIGTERM, 2500);  // idle for many frames
    EXPECT_EQ(run.exitCode, 0) << run.stderrText << run.log;
    for (const char* line : {"!T! SDL_main: Creating MainLoop", "!T! MainLoop::init: Developer Helper Tools ON",
                             "!T! MainLoop::createRenderer: Renderer created. Renderer flags: ",
                             "!T! MainLoop::setRenderLogicalSize: Window size is: 960x540", "!T! SDL_main: Running Program",
                             "!T! TGLAUNCHER_MainLoop::run: Exiting..", "!T! SDL_main: Deleting MainLoop",
                             "!T! SDL_main: Exiting from program."})
        EXPECT_NE(run.log.find(line), std::string::npos) << "missing: " << line << "\n" << run.log;
    EXPECT_NE(run.log.find("!T! MainLoop::handleWindowEvents: Window 1 shown"), std::string::npos) << run.log;
    // Idle, the launcher logs no error, with allowances for now:
    // - Start-up can take over a second (sanitizer builds); then the first
    //   frame rightly reports as pending the events the platform queued
    //   during start-up, before it discards them: window events (512) and
    //   the audio devices it announces (4352). Each is reported once.
    // - The pointer motion (1024) the platform posts when the window opens
    //   under the pointer stays queued until the scenes take user input.
    // TODO(scenes): with the act manager taking input, drop both, move the
    // mouse during the run and expect no error line at all.
    const std::regex pending(R"(EventManager::getNumOfEventsInQueue: Pending Events\[(\d)\]: (\d+), timestamp: (\d+)$)");
    std::map<std::string, int> reports;  // "type timestamp place" -> lines
    std::istringstream lines(run.log);
    const std::regex repeatCount(R"( \(repeated \d+ more times?\)$)");
    for (std::string line; std::getline(lines, line);) {
        if (line.find("!E! ") == std::string::npos) continue;
        line = std::regex_replace(line, repeatCount, "");  // the count of a line written before
        std::smatch match;
        ASSERT_TRUE(std::regex_search(line, match, pending)) << line;
        const std::string type = match[2];
        EXPECT_TRUE(type == "512" || type == "4352" || type == "1024") << line;
        ++reports[type + " " + std::string(match[3]) + " " + std::string(match[1])];
    }
    for (const auto& [event, count] : reports) {
        if (event.rfind("1024 ", 0) != 0) {
            EXPECT_EQ(count, 1) << "reported every frame: " << event;
        }
    }
}

TEST(LauncherProcess, PlatformThatCannotStartEndsWithCodeOneAndSaysWhy) {
    const e2e::PrivateDisplay xserver;
    ASSERT_TRUE(xserver.ok()) << xserver.error();
    const char* root = std::getenv("TG_REPO_ROOT");
    ASSERT_NE(root, nullptr);
    const e2e::LauncherFolder folder("process_no_platform", fs::path(root) / "resources");
    const LauncherRun run = runLauncherToExit(folder, "no-such-audio-driver");
    EXPECT_EQ(run.exitCode, 1) << run.stderrText << run.log;
    // The reason reaches the user (standard error), not only the trace.
    EXPECT_NE(run.stderrText.find("!E! MainLoop::initSDL: SDL_Init Error: "), std::string::npos) << run.stderrText;
}

// A hang-up or a terminate signal ends the launcher as a quit does: the
// language is saved and the exit code is 0.
TEST(LauncherProcess, HangUpAndTerminateSaveTheLanguageAsAQuitDoes) {
    const e2e::PrivateDisplay xserver;
    ASSERT_TRUE(xserver.ok()) << xserver.error();
    const char* root = std::getenv("TG_REPO_ROOT");
    ASSERT_NE(root, nullptr);
    for (const int signalNumber : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(signalNumber == SIGHUP ? "SIGHUP" : "SIGTERM");
        const e2e::LauncherFolder folder(signalNumber == SIGHUP ? "process_hangup" : "process_terminate",
                                         fs::path(root) / "resources");
        const LauncherRun run = runLauncherAndSignal(folder, signalNumber, 300);
        EXPECT_EQ(run.exitCode, 0) << run.stderrText << run.log;
        EXPECT_NE(run.log.find("!T! TGLAUNCHER_MainLoop::run: Asked to end from outside; ending as on a quit."),
                  std::string::npos)
            << run.log;
        EXPECT_EQ(readAll(folder.dir() / "language.config"), "[Config]\nlanguage = HUN\n\n") << run.log;
    }
}
