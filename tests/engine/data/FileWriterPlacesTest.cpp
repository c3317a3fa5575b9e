// Where a save goes and what stops it: links, read-only files and folders,
// long paths, two programs saving the same file, a kill in the middle.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/data/FileWriter.h"
#include "tests/support/LogCapture.h"

namespace fs = std::filesystem;

namespace {

std::string readWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads a file through its folder, for paths longer than one call takes.
std::string readInFolder(const std::string& folder, const std::string& name) {
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (folderFd < 0) return "(no folder)";
    const int fd = ::openat(folderFd, name.c_str(), O_RDONLY);
    std::string text;
    char buffer[256];
    for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(got));
    if (fd >= 0) ::close(fd);
    ::close(folderFd);
    return fd >= 0 ? text : "(no file)";
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

std::string languageText(const std::string& language) { return "[Config]\nlanguage = " + language + "\n\n"; }

ReturnCode saveLanguage(const std::string& path, const std::string& language) {
    FileWriter writer;
    if (writer.openFileAt(path) != 0) return 6;
    writer.addSection("Config");
    writer.addValue(language, "language");
    const ReturnCode result = writer.saveFile(1);
    writer.closeFile();
    return result;
}

class SavePlaces : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("tg-save-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                   std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(folder_, ec);
    }
    fs::path folder_;
};

// The link stays a link; the file it names gets the new text, whether the
// link is relative or absolute and wherever the file lies.
TEST_F(SavePlaces, ALinkIsFollowedToItsFileAndStaysALink) {
    fs::create_directories(folder_ / "data");
    struct Case {
        const char* what;
        fs::path linkTo;
        fs::path file;
    };
    const Case cases[] = {
        {"relative link", "data/real.config", folder_ / "data/real.config"},
        {"absolute link", folder_ / "data/absolute.config", folder_ / "data/absolute.config"},
        {"link to a link", "second.link", folder_ / "data/end.config"},
        {"link to a file not there yet", "data/new.config", folder_ / "data/new.config"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path link = folder_ / "language.config";
        fs::remove(link);
        fs::remove(folder_ / "second.link");
        if (std::string(c.what) == "link to a link") fs::create_symlink("data/end.config", folder_ / "second.link");
        if (std::string(c.what) != "link to a file not there yet") std::ofstream(c.file) << languageText("HUN");
        fs::create_symlink(c.linkTo, link);
        ASSERT_EQ(saveLanguage(link.string(), "ENG"), 0);
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link), c.linkTo);
        EXPECT_EQ(readWhole(c.file), languageText("ENG"));
    }
    // No temporary file is left anywhere.
    for (const auto& entry : fs::recursive_directory_iterator(folder_))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

// A file that nobody may write is left as it is, and the error says why,
// in one line; so is a folder where no file can be made (as a user who may
// not write there).
TEST_F(SavePlaces, ReadOnlyPlacesAreLeftAloneAndTheErrorSaysWhy) {
    const fs::path file = folder_ / "language.config";
    std::ofstream(file) << languageText("HUN");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    {
        tgtest::LogCapture log;
        EXPECT_EQ(saveLanguage(file.string(), "ENG"), 6);
        EXPECT_EQ(log.dump(), "!E! FileWriter::getFileForWriting: Can't save file: " + file.string() +
                                  " (the file is read-only); the file is left as it was\n");
    }
    EXPECT_EQ(readWhole(file), languageText("HUN"));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    // A writable file in a folder that is not: the child drops root's
    // rights, which ignore a folder's permissions.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read | fs::perms::others_write);
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::getuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
        tgtest::LogCapture log;
        const ReturnCode result = saveLanguage(file.string(), "ENG");
        const bool said = log.dump() == "!E! FileWriter::getFileForWriting: Can't save file: " + file.string() +
                                            " (Permission denied); the file is left as it was\n";
        if (!said) std::fprintf(stderr, "%s", log.dump().c_str());
        ::_exit(result == 6 && said ? 0 : 91);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readWhole(file), languageText("HUN"));
    EXPECT_EQ(namesIn(folder_), std::set<std::string>{"language.config"});
}

// The temporary name fits wherever the file's own name fits: a folder path
// near the system's limit, and a name of the longest length a folder takes.
TEST_F(SavePlaces, SavesWhereverTheFileItselfFits) {
    for (const size_t folderLength : {size_t{4076}, size_t{4080}}) {
        SCOPED_TRACE(folderLength);
        std::string deep = folder_.string();
        while (deep.size() < folderLength) {
            const size_t part = std::min<size_t>(200, folderLength - deep.size() - 1);
            deep += "/" + std::string(part, 'd');
        }
        ASSERT_EQ(deep.size(), folderLength);
        fs::create_directories(deep);
        ASSERT_EQ(saveLanguage(deep + "/language.config", "ENG"), 0);
        EXPECT_EQ(readInFolder(deep, "language.config"), languageText("ENG"));
        ASSERT_EQ(saveLanguage(deep + "/language.config", "HUN"), 0);
        EXPECT_EQ(readInFolder(deep, "language.config"), languageText("HUN"));
    }
    const std::string longestName(NAME_MAX, 'n');
    ASSERT_EQ(saveLanguage((folder_ / longestName).string(), "ENG"), 0);
    EXPECT_EQ(readWhole(folder_ / longestName), languageText("ENG"));
    EXPECT_EQ(namesIn(folder_).count(longestName), 1u);
}

// Two programs that save the same file at the same moment, over and over:
// each save succeeds with its own temporary file, and the file is always
// one of the two texts, whole.
TEST_F(SavePlaces, TwoProgramsSavingAtOnceNeverShareATemporaryFile) {
    const fs::path file = folder_ / "language.config";
    constexpr int kSaves = 300;
    pid_t children[2];
    const char* languages[2] = {"HUN", "ENG"};
    for (int i = 0; i < 2; ++i) {
        children[i] = ::fork();
        ASSERT_GE(children[i], 0);
        if (children[i] == 0) {
            tgtest::LogCapture log;
            int failures = 0;
            for (int n = 0; n < kSaves; ++n) failures += saveLanguage(file.string(), languages[i]) != 0;
            ::_exit(failures == 0 && log.lines().empty() ? 0 : 1);
        }
    }
    // Meanwhile the file, whenever it is there, holds a whole text.
    int statuses[2] = {-1, -1};
    for (int looks = 0; statuses[0] == -1 && looks < 100000; ++looks) {
        const std::string now = readWhole(file);
        if (!now.empty()) {
            EXPECT_TRUE(now == languageText("HUN") || now == languageText("ENG")) << now;
        }
        int status = 0;
        if (::waitpid(children[0], &status, WNOHANG) == children[0]) statuses[0] = status;
    }
    for (int i = 0; i < 2; ++i) {
        if (statuses[i] == -1) ::waitpid(children[i], &statuses[i], 0);
        EXPECT_TRUE(WIFEXITED(statuses[i]) && WEXITSTATUS(statuses[i]) == 0) << "a save failed or logged";
    }
    const std::string last = readWhole(file);
    EXPECT_TRUE(last == languageText("HUN") || last == languageText("ENG")) << last;
    EXPECT_EQ(namesIn(folder_), std::set<std::string>{"language.config"});
}

// A save killed at any moment leaves the old text or the new one, whole.
TEST_F(SavePlaces, AKillDuringTheSaveLeavesAWholeFile) {
    const fs::path file = folder_ / "language.config";
    const std::string big(256 * 1024, 'x');
    std::ofstream(file) << languageText("OLD");
    for (int round = 0; round < 40; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = 0;; ++n) saveLanguage(file.string(), (n % 2 ? "A" : "B") + big);
        }
        ::usleep(static_cast<useconds_t>(200 + (round * 977) % 20000));
        ::kill(child, round % 2 ? SIGKILL : SIGTERM);
        ::waitpid(child, nullptr, 0);
        const std::string now = readWhole(file);
        EXPECT_TRUE(now == languageText("OLD") || now == languageText("A" + big) || now == languageText("B" + big))
            << "round " << round << ": " << now.size() << " bytes";
        // A killed save may leave its temporary file; never in the file's place.
        for (const std::string& name : namesIn(folder_))
            if (name != "language.config") fs::remove(folder_ / name);
    }
}

}  // namespace
#endif
