// Runs tg-launcher as a separate process in a real window, asks it to close
// and checks its exit code and log.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The newest log file written after `since`, or empty.
fs::path newestLog(const fs::path& dir, fs::file_time_type since) {
    fs::path best;
    fs::file_time_type bestTime = since;
    if (!fs::exists(dir)) return best;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.last_write_time() >= bestTime) {
            best = entry.path();
            bestTime = entry.last_write_time();
        }
    }
    return best;
}

struct LauncherRun {
    int exitCode = -1;
    std::string log;
    std::string stderrText;
};

// Starts the launcher in `workDir`, waits until its frame loop runs, then
// delivers `signal` and collects the result.
LauncherRun runLauncherAndSignal(const fs::path& workDir, int signalNumber) {
    LauncherRun result;
    const fs::path exe = TG_LAUNCHER_PATH;
    const fs::path logDir = exe.parent_path() / "logs";
    fs::create_directories(logDir);
    const auto before = fs::file_time_type::clock::now() - std::chrono::seconds(1);
    const fs::path errFile = fs::temp_directory_path() / ("tg_e2e_stderr_" + std::to_string(::getpid()));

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
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a few frames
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
    fs::remove(errFile);
    return result;
}

}  // namespace

TEST(LauncherProcess, OpensItsWindowAndClosesCleanlyOnQuit) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run the tests through ./dev test)";
    const char* root = std::getenv("TG_REPO_ROOT");
    ASSERT_NE(root, nullptr);
    const LauncherRun run = runLauncherAndSignal(root, SIGTERM);
    EXPECT_EQ(run.exitCode, 0) << run.stderrText << run.log;
    for (const char* line : {"!T! SDL_main: Creating MainLoop", "!T! MainLoop::init: Developer Helper Tools ON",
                             "!T! MainLoop::createRenderer: Renderer created. Renderer flags: ",
                             "!T! MainLoop::setRenderLogicalSize: Window size is: 960x540", "!T! SDL_main: Running Program",
                             "!T! TGLAUNCHER_MainLoop::run: Exiting..", "!T! SDL_main: Deleting MainLoop",
                             "!T! SDL_main: Exiting from program."})
        EXPECT_NE(run.log.find(line), std::string::npos) << "missing: " << line << "\n" << run.log;
    EXPECT_NE(run.log.find("!T! MainLoop::handleWindowEvents: Window 1 shown"), std::string::npos) << run.log;
    // Start-up can take over a second (sanitizer builds); then the first
    // frame rightly reports the platform's start-up events as pending.
    std::istringstream lines(run.log);
    for (std::string line; std::getline(lines, line);)
        if (line.find("!E! ") != std::string::npos) {
            EXPECT_NE(line.find("EventManager::getNumOfEventsInQueue: Pending Events["), std::string::npos) << line;
        }
}
