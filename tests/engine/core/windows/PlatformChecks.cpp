// The Windows side of the platform layer, checked on Windows itself (the
// package test runs it under Wine): the contracts the POSIX side's unit
// tests hold that side to, and file replacement (the folder watch and
// child processes have watch-check.exe). Each check prints "ok ..." or
// "FAIL ..."; the run ends with "N passed, M failed" and exit code 1 on any
// failure. Files go to a folder of its own below the current one.
#include <SDL.h>
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/FileReplacement.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"

namespace {

// Written by check() alone and read by main() for the summary line and the exit code.
int passed = 0;
int failed = 0;

// Counts a failure instead of stopping, so one bad check does not hide the results of those after
// it.
void check(bool good, const std::string& what) {
    std::printf("%s %s\n", good ? "ok  " : "FAIL", what.c_str());
    // Flushed line by line, so the results so far are still seen if a later check brings the
    // process down.
    std::fflush(stdout);
    (good ? passed : failed) += 1;
}

// Packs its arguments into the va_list that formatBounded() takes and hands the count back
// untouched, so the checks can see a negative one.
int bounded(char* buffer, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = platform::formatBounded(buffer, size, format, args);
    va_end(args);
    return n;
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
// string, so comparing with a non-empty text also fails when the file is missing.
std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// True for folders as well as files; a failed query of any kind counts as not there.
bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void formatting() {
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // Three characters and the terminator fill the four bytes, so the buffer can be read as a C
    // string here.
    check(bounded(buffer, sizeof buffer, "%s", "abc") == 3 && std::string(buffer) == "abc",
          "formatBounded: a text shorter than the buffer, terminated");
    // Four characters leave no room for a terminator. The length is given to std::string because
    // reading up to a NUL would run past the buffer.
    check(bounded(buffer, sizeof buffer, "%s", "abcd") == 4 && std::string(buffer, 4) == "abcd",
          "formatBounded: a text that fills the buffer exactly is written whole");
    check(bounded(buffer, sizeof buffer, "%s", "abcde") < 0, "formatBounded: a text that does not fit gives a negative count");
    bool whole = true;
    // The empty text, both sides of 256 and 512, and one length far beyond them.
    for (size_t length : {0u, 1u, 255u, 256u, 257u, 511u, 512u, 513u, 5000u}) {
        const std::string text(length, 'q');
        whole = whole && formatString("%s", text.c_str()) == text;
    }
    check(whole, "formatString: texts around the first buffer's size come out whole");
}

// The folder must not exist yet: one left from an earlier run fails the first check. replacing()
// works inside it afterwards.
void folders(const std::string& dir) {
    check(platform::makeDirectory(dir) == 0, "makeDirectory creates a folder");
    check(platform::makeDirectory(dir) != 0, "makeDirectory refuses a folder that exists");
    const std::string base = platform::basePath();
    std::string what = "basePath ends with a separator: ";
    what += base;
    // The test for empty comes first because back() on an empty string is undefined.
    check(!base.empty() && (base.back() == '\\' || base.back() == '/'), what);
    const platform::LocalTime t = platform::localTime();
    check(t.year >= 2020 && t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31, "localTime gives a date");
}

// What a reader meets at any moment is the old file or the new one.
void replacing(const std::string& dir) {
    // The steps build on each other: the first two set the contents, and "second" is what the
    // refused and abandoned attempts must leave behind.
    const std::string target = dir + "\\language.config";
    std::string error;
    platform::FileReplacement first;
    check(first.begin(target, error) && first.commit("first", error) && contentsOf(target) == "first",
          "a replacement puts a file where there was none");
    platform::FileReplacement second;
    check(second.begin(target, error) && second.commit("second", error) && contentsOf(target) == "second",
          "a replacement replaces an existing file");
    platform::FileReplacement dropped;
    // begin() is kept apart from the check because the temporary file has to be looked for between
    // begin() and abandon().
    const bool begun = dropped.begin(target, error);
    std::string temporary = dir;
    temporary += '\\';
    // temporaryName() is joined to the target's own folder, so this also checks that the temporary
    // file lies beside the target.
    temporary += dropped.temporaryName();
    const bool temporaryMade = exists(temporary);
    dropped.abandon();
    check(begun && temporaryMade && !exists(temporary) && contentsOf(target) == "second",
          "an abandoned replacement leaves the file, and no temporary file");
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);
    platform::FileReplacement readOnly;
    std::string what = "a read-only file is refused and left alone: ";
    // begin() has to run before its error text is added to the message, hence the separate
    // variable.
    const bool refused = !readOnly.begin(target, error);
    what += error;
    check(refused && contentsOf(target) == "second", what);
    // Windows does not delete a read-only file, so the attribute is cleared for DeleteFileA below;
    // a file left here would also keep main() from removing the folder.
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    platform::FileReplacement folder;
    check(!folder.begin(dir, error), "a folder is refused");
    DeleteFileA(target.c_str());
}

void sleeping() {
    bool neverEarly = true;
    std::string late;
    // Offsets in microseconds: one deadline already past, one due now, and three ahead, up to 20
    // ms.
    for (const long long fromNow : {-5000LL, 0LL, 300LL, 2500LL, 20000LL}) {
        const uint64_t start = platform::monotonicMicroseconds();
        // Added as signed numbers so a negative offset steps back: a start of 1000000 with -5000
        // gives 995000.
        const uint64_t deadline = static_cast<uint64_t>(static_cast<long long>(start) + fromNow);
        platform::sleepUntil(deadline);
        const uint64_t end = platform::monotonicMicroseconds();
        if (end < deadline) neverEarly = false;
        late += ' ';
        // An early end is shown as 0, since the unsigned difference would wrap to a huge number.
        // Lateness is only printed, not judged, because the system may wake a thread late.
        late += std::to_string(end >= deadline ? end - deadline : 0);
    }
    std::string what = "sleepUntil never ends before its deadline (late by, in us:";
    what += late;
    what += ')';
    check(neverEarly, what);
    bool steady = true;
    uint64_t previous = platform::monotonicMicroseconds();
    for (int i = 0; i < 10000; ++i) {
        const uint64_t now = platform::monotonicMicroseconds();
        // Two equal readings in a row are fine; only a smaller one fails.
        if (now < previous) steady = false;
        previous = now;
    }
    check(steady, "monotonicMicroseconds never goes back");
}

std::vector<std::string> started;
// Takes the place of the real starter: notes the command line and reports success without starting
// a process.
platform::StartResult recordStart(const std::string& commandLine) {
    started.push_back(commandLine);
    platform::StartResult result;
    result.outcome = platform::StartResult::Outcome::STARTED;
    return result;
}

void starting() {
    check(platform::posixArgvFor("cmd /c start TavikGame/TavikGame.EXE") ==
              std::vector<std::string>{"cmd /c start TavikGame/TavikGame.EXE"},
          "a command line is handed on unchanged (no POSIX translation)");
    // The previous starter is put back right after the call, because the not-found checks further
    // down need the real one.
    const platform::ProcessStarter previous = platform::setProcessStarter(&recordStart);
    const bool handed = platform::startHidden("cmd /c start notepad readme.txt").started();
    platform::setProcessStarter(previous);
    // Comparing with a list of one also shows that the starter was called exactly once.
    check(handed && started == std::vector<std::string>{"cmd /c start notepad readme.txt"},
          "startHidden hands the exact command line to the starter");
    // The real start: a target that is not there is not handed to the
    // command interpreter (which would tell nobody), and it says so.
    const platform::StartResult game = platform::startHidden("cmd /c start tg_no_such_folder\\TavikGame.EXE");
    // The target is told with a forward slash although the command line has a backslash.
    check(game.outcome == platform::StartResult::Outcome::NOT_FOUND && game.target == "tg_no_such_folder/TavikGame.EXE",
          "a missing game is not started, and its path is told (" + game.target + ")");
    const platform::StartResult text = platform::startHidden("cmd /c start notepad tg_no_such_readme.txt");
    // With notepad in the command, the target is the document to open and not the program.
    check(text.outcome == platform::StartResult::Outcome::NOT_FOUND && text.target == "tg_no_such_readme.txt",
          "a missing readme is not opened, and its name is told (" + text.target + ")");
}

}  // namespace

// SDL.h can rename main to SDL_main on Windows, which calls for exactly these parameters.
// folders() must run before replacing(), which needs the folder.
int main(int, char*[]) {
    const std::string dir = "platform-checks.tmp";
    formatting();
    folders(dir);
    replacing(dir);
    sleeping();
    starting();
    // RemoveDirectoryA only removes an empty folder, so replacing() has to delete its file first.
    RemoveDirectoryA(dir.c_str());
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
