// The Windows side of the platform layer behind tg-launcher --watch, run in
// the package folder under Wine by the package test: the folder watch
// (ReadDirectoryChangesW) on an editor's saves, deletes and new files, and
// child processes with their output, environment, exit code and time
// limit. Each check prints "ok ..." or "FAIL ...", and the run ends with
// "N passed, M failed" (exit code 1 on any failure).
//   watch-check            the checks, in a folder watch-check.tmp here
//   watch-check --child    what the child-process checks run
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/ChildProcess.h"
#include "engine/core/FolderWatch.h"

namespace {

// Both counters change only in check(); main() prints them at the end and takes the exit code from
// failed.
int passed = 0;
int failed = 0;

void check(bool ok, const std::string& what) {
    (ok ? passed : failed)++;
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    // Flushed line by line, so that the results so far still reach a pipe or log when a later
    // check hangs or crashes.
    std::fflush(stdout);
}

// An empty list gives "[]", which makes a missing report visible in the check's text.
std::string joined(const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& item : list) out += (out.empty() ? "" : ", ") + item;
    return "[" + out + "]";
}

bool has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Every change within two seconds, waiting on while more come.
std::vector<std::string> changes(platform::FolderWatch& watch) {
    std::vector<std::string> all = watch.wait(2000);
    // Only the first wait is long. After it, each non-empty wait is followed by another of 200 ms,
    // and the first quiet one ends the loop. A path reported in two waits stays in the list twice,
    // which the "once" check depends on.
    for (std::vector<std::string> more; !(more = watch.wait(200)).empty();) all.insert(all.end(), more.begin(), more.end());
    return all;
}

// The temporary stream closes the file before this returns, so the rename and delete steps meet no
// handle of ours. Binary mode keeps "\n" as one byte.
void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The steps build on each other: a.scene is created, replaced and then deleted. Each step collects
// its changes before the next begins, so that late reports are not counted for the wrong step.
void folderWatchChecks() {
    const std::string folder = "watch-check.tmp";
    CreateDirectoryA(folder.c_str(), nullptr);
    CreateDirectoryA((folder + "/sub").c_str(), nullptr);
    auto watch = platform::FolderWatch::create();
    check(watch != nullptr, "a folder watch is made");
    // Everything below uses watch, so a null one ends these checks with that failure counted.
    if (!watch) return;
    check(watch->add(folder), "the folder is watched");
    check(!watch->add(folder + "/missing"), "a missing folder cannot be watched");

    write(folder + "/a.scene", "[Config]\n");
    std::vector<std::string> seen = changes(*watch);
    check(has(seen, folder + "/a.scene"), "a new file is reported: " + joined(seen));
    // Creating a file and writing to it can raise several Windows notifications for the same path;
    // the caller must still see it once.
    check(std::count(seen.begin(), seen.end(), folder + "/a.scene") == 1, "once: " + joined(seen));

    // Many editors save like this: a temporary file is written beside the real one and then
    // renamed over it. The report must carry the final name.
    write(folder + "/a.scene.tmp", "[Config]\nname = y\n");
    MoveFileExA((folder + "/a.scene.tmp").c_str(), (folder + "/a.scene").c_str(), MOVEFILE_REPLACE_EXISTING);
    seen = changes(*watch);
    check(has(seen, folder + "/a.scene"), "a save by rename is reported: " + joined(seen));

    write(folder + "/sub/b.objects", "x");
    seen = changes(*watch);
    // Looks for this path instead of an empty list, because the write may also count as a change
    // to the entry "sub" itself.
    check(!has(seen, folder + "/sub/b.objects"), "a file in a folder below is not: " + joined(seen));

    DeleteFileA((folder + "/a.scene").c_str());
    seen = changes(*watch);
    check(has(seen, folder + "/a.scene"), "a deleted file is reported: " + joined(seen));

    check(watch->add(folder + "/sub"), "a second folder is watched");
    watch->remove(folder + "/sub");
    write(folder + "/sub/b.objects", "y");
    seen = changes(*watch);
    // The size of 1 shows that remove() took out only the subfolder and left the first folder
    // watched.
    check(!has(seen, folder + "/sub/b.objects") && watch->folders().size() == 1,
          "a removed folder is quiet: " + joined(seen));

    const DWORD t0 = GetTickCount();
    seen = watch->wait(300);
    const DWORD waited = GetTickCount() - t0;
    // The limit is 250 and not 300 ms because GetTickCount advances in steps of some 10 to 16 ms.
    check(seen.empty() && waited >= 250, "a quiet wait lasts its time (" + std::to_string(waited) + " ms)");
    // The wake-up comes before the wait, so it has to be kept until wait() is called. Were it
    // lost, the wait would run its full 60 seconds and fail the 30-second limit.
    watch->wake();
    const DWORD t1 = GetTickCount();
    watch->wait(60000);
    check(GetTickCount() - t1 < 30000, "a wake-up ends the wait (" + std::to_string(GetTickCount() - t1) + " ms)");

    // The watch is released before its folders are removed, and files go before folders, since
    // RemoveDirectoryA takes only empty ones.
    watch.reset();
    DeleteFileA((folder + "/sub/b.objects").c_str());
    RemoveDirectoryA((folder + "/sub").c_str());
    RemoveDirectoryA(folder.c_str());
}

// The program starts itself as the child; the branches at the top of main() play that part.
void childProcessChecks() {
    const std::string self = platform::executablePath();
    // Without a separator find_last_of gives npos, and npos + 1 is 0, so the whole string is
    // taken.
    const std::string name = self.substr(self.find_last_of("\\/") + 1);
    check(name == "watch-check.exe", "the program's own file: " + self);
    // Set in the parent first, so that "new" in the child's output proves the passed entry
    // replaces an inherited one.
    SetEnvironmentVariableA("TG_CHILD_REPLACED", "old");
    platform::ChildRun run = platform::runCapturingOutput(self, {"--child", "an argument with blanks", "a \"quoted\" one"},
                                                          {"TG_CHILD_REPLACED=new"}, 60000);
    check(run.started && run.finished, "a child runs to its end");
    check(run.exitCode == 3, "its exit code: " + std::to_string(run.exitCode));
    // A Windows program's text output ends its lines with CR LF.
    std::string output = run.output;
    output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
    check(output == "new|an argument with blanks|a \"quoted\" one\n", "its output, arguments and environment: " + output);
    const DWORD t0 = GetTickCount();
    // The child sleeps for 60 seconds against a limit of 2, so it can only come back unfinished.
    run = platform::runCapturingOutput(self, {"--sleep"}, {}, 2000);
    check(run.started && !run.finished, "a child that takes too long is ended (after " +
                                            std::to_string(GetTickCount() - t0) + " ms)");
    run = platform::runCapturingOutput("no-such-program.exe", {}, {}, 2000);
    check(!run.started, "a program that is not there does not start");
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--child") {
        const char* value = std::getenv("TG_CHILD_REPLACED");
        std::printf("%s|%s|%s\n", value ? value : "", args.size() > 1 ? args[1].c_str() : "", args.size() > 2 ? args[2].c_str() : "");
        // The exact comparison in the parent fails if this line is captured along with stdout.
        std::fprintf(stderr, "not part of the output\n");
        return 3;
    }
    if (!args.empty() && args[0] == "--sleep") {
        Sleep(60000);
        return 0;
    }
    folderWatchChecks();
    childProcessChecks();
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
