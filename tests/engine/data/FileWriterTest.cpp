/*
 * Saves small documents with FileWriter and compares the exact bytes that reach the disk. A writer
 * is opened on a target, given sections and their values, and puts its text in place when
 * saveFile() is called; closing or destroying it without a save leaves the file alone. The fixture
 * names a folder for each test, and a captured log shows what a failed save reports. One test
 * reads the result back through INIReader, and another saves in a child process under a file-size
 * limit.
 */
#include "engine/data/FileWriter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "engine/core/Platform.h"
#include "engine/data/INIReader.h"
#include "tests/engine/data/ScopedWorkDir.h"
#include "tests/support/LogCapture.h"

namespace {

// The stream is a temporary, so it is flushed and closed by the end of the statement and the bytes
// can be read back at once.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Counts files and folders directly inside the folder. A count of 1 after a save shows that no
// temporary file stayed beside the target.
size_t filesIn(const std::string& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

// A folder below the program's folder, one per test (tests may run in
// parallel processes), removed again at the end.
class WriterFolder : public ::testing::Test {
protected:
    // Only makes up the name, from the test and the process id. The folder itself is made by
    // openFile() or by the test.
    void SetUp() override {
        folder_ = std::string("writer-test-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                  std::to_string(::getpid());
    }
    // The error_code form does not throw, so a folder that was never made or cannot be removed
    // does not fail the test.
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(platform::basePath() + folder_, ec);
    }
    // Gives the full path of a file that openFile() is told of as a folder below the program's and
    // a name.
    std::string pathOf(const std::string& file) const { return platform::basePath() + folder_ + "/" + file; }

    // Relative to the program's folder and without a slash at the end; callers add "/" for
    // openFile().
    std::string folder_;
};

TEST_F(WriterFolder, WritesSectionsInOrderWithKeysSortedByByte) {
    FileWriter writer;
    ASSERT_EQ(writer.openFile(folder_ + "/", "out.config"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(platform::basePath() + folder_));
    writer.addSection("Config");
    writer.addValue("hu", "language");
    writer.addValue("1", "b");
    // Upper case sorts first: B is byte 66, b is 98 and l is 108.
    writer.addValue("2", "B");
    // The first byte is 195. Compared as a signed char it would be negative and sort before the
    // rest.
    writer.addValue("3", "\xC3\xA9kezet");  // above 127: sorts after ASCII
    // A key set twice in a section keeps the last value and is written once.
    writer.addValue("replaced", "b");
    // A section without values leaves no trace in the file, not even its heading.
    writer.addSection("Nothing");
    writer.addSection("Audio");
    writer.addValue("64", "volume");
    writer.addSection("Config");  // listed again: written again
    EXPECT_EQ(writer.saveFile(1), 0);
    writer.closeFile();

    // Values belong to the section's name and not to its place in the list, so both Config blocks
    // hold the same four lines.
    EXPECT_EQ(tgtest::ScopedWorkDir::readFile(pathOf("out.config")),
              "[Config]\nB = 2\nb = replaced\nlanguage = hu\n\xC3\xA9kezet = 3\n\n"
              "[Audio]\nvolume = 64\n\n"
              "[Config]\nB = 2\nb = replaced\nlanguage = hu\n\xC3\xA9kezet = 3\n\n");
}

TEST_F(WriterFolder, OutputReadsBackAsTheSameDocument) {
    FileWriter writer;
    ASSERT_EQ(writer.openFile(folder_ + "/", "round.ini"), 0);
    // Holds the values most easily lost on the way: a key with spaces, an empty value, one with a
    // comma and one of two lines.
    const IniSectionMap document = {
        {"Config", {{"language", "hu"}, {"Window Name", "A B C"}, {"empty", ""}}},
        {"Audio", {{"Frequency", "22050"}, {"list", "a.ini, b.ini"}, {"multi", "first\nsecond"}}},
    };
    // The sections are added in a fixed order, which getSectionOrder() has to give back below.
    for (const char* section : {"Config", "Audio"}) {
        writer.addSection(section);
        for (const auto& [key, value] : document.at(section)) writer.addValue(value, key);
    }
    ASSERT_EQ(writer.saveFile(1), 0);
    writer.closeFile();

    INIReader reader(":::" + pathOf("round.ini"), 0);
    ASSERT_EQ(reader.getStatus(), 0);
    EXPECT_EQ(reader.getSectionOrder(), (IniSectionOrder{"Config", "Audio"}));
    EXPECT_EQ(reader.getSections(), document);
}

TEST_F(WriterFolder, ClearAfterSaveDropsValuesButKeepsOrder) {
    FileWriter writer;
    ASSERT_EQ(writer.openFile(folder_ + "/", "twice.ini"), 0);
    writer.addSection("A");
    writer.addValue("1", "k");
    // With 0 the values stay after the save; with 1, as below, they are dropped.
    EXPECT_EQ(writer.saveFile(0), 0);
    EXPECT_EQ(writer.buildText(), "[A]\nk = 1\n\n");
    EXPECT_EQ(writer.saveFile(1), 0);
    // Section A is still listed, but without values it gives no text.
    EXPECT_EQ(writer.buildText(), "");
    // No addSection() comes before this, so the value lands in A: the current section outlives the
    // clearing too.
    writer.addValue("2", "k");
    EXPECT_EQ(writer.buildText(), "[A]\nk = 2\n\n");
}

// Both ways of naming the file (a folder below the program's and a name, or
// a path of its own) write the same file and fail the same way.
TEST_F(WriterFolder, OpenFailureIsReportedAndNothingIsSaved) {
    // A folder that already has the file's name makes the opening fail whatever rights the user
    // has.
    std::filesystem::create_directories(platform::basePath() + folder_ + "/taken.ini");
    tgtest::LogCapture log;
    for (const bool ownPath : {false, true}) {
        SCOPED_TRACE(ownPath ? "openFileAt" : "openFile");
        // The whole log is compared below, so each round has to start with an empty one.
        log.clear();
        FileWriter writer;
        EXPECT_EQ(ownPath ? writer.openFileAt(pathOf("taken.ini")) : writer.openFile(folder_ + "/", "taken.ini"), 6);
        writer.addSection("A");
        writer.addValue("1", "k");
        EXPECT_EQ(writer.saveFile(1), 6);
        // One line, with the cause; the save after it adds nothing.
        EXPECT_EQ(log.dump(), "!E! FileWriter::getFileForWriting: Can't save file: " + pathOf("taken.ini") +
                                  " (Is a directory); the file is left as it was\n");

        // The same writer is used again after its failure. The expected text has [A] once; had the
        // section of the failed attempt stayed listed, it would come twice.
        ASSERT_EQ(ownPath ? writer.openFileAt(pathOf("free.ini")) : writer.openFile(folder_ + "/", "free.ini"), 0);
        EXPECT_EQ(writer.getFileName(), "free.ini");
        writer.addSection("A");
        writer.addValue("1", "k");
        EXPECT_EQ(writer.saveFile(1), 0);
        writer.closeFile();
        EXPECT_EQ(tgtest::ScopedWorkDir::readFile(pathOf("free.ini")), "[A]\nk = 1\n\n");
        // Removed so that the second way of opening also starts without the file.
        std::filesystem::remove(pathOf("free.ini"));
    }

    log.clear();
    FileWriter neverOpened;
    // With no file ever opened, the save itself logs the error, and the name at the end of the
    // line is empty.
    EXPECT_EQ(neverOpened.saveFile(1), 6);
    EXPECT_EQ(log.dump(), "!E! FileWriter::saveFile: File to save not set: \n");
}

#ifndef _WIN32
// A save that the disk cannot take (here: a file-size limit, as on a full
// disk) keeps the old file whole and says so; one that fits replaces it.
// The small document fails only when the buffered data is written at close.
TEST_F(WriterFolder, FailedSaveKeepsTheOldFile) {
    const std::string old = "[Config]\nlanguage = ENG\n\n";
    struct Case {
        const char* what;
        // The largest size in bytes to which the child may let a file grow.
        rlim_t sizeLimit;
        size_t valueSize;
        bool saved;
    };
    // The text is 22 bytes longer than the value: 9 for the heading line, 11 for "language = " and
    // 2 line ends. A value of 100 gives 122 bytes, over the limit of 64 but far below 1 << 20.
    const Case cases[] = {
        {"large write refused", 64, 20000, false},
        {"buffered, refused at close", 64, 100, false},
        {"fits", 1 << 20, 100, true},
    };
    for (const Case& c : cases) {
        std::filesystem::create_directories(platform::basePath() + folder_);
        // Written anew for each case, so each starts from the same old text.
        writeBytes(pathOf("language.config"), old);
        // The limit holds for a whole process and the hard limit is lowered with it, so a child
        // takes it on and the test process stays free of it.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // By default SIGXFSZ ends a process that writes past the limit; ignored, the write fails
        // with an error that FileWriter can report. The child leaves through _exit so that it does
        // not run the test program's own cleanup.
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{c.sizeLimit, c.sizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            tgtest::LogCapture log;
            FileWriter writer;
            if (writer.openFile(folder_ + "/", "language.config") != 0) ::_exit(90);
            writer.addSection("Config");
            writer.addValue(std::string(c.valueSize, 'x'), "language");
            const ReturnCode result = writer.saveFile(1);
            writer.closeFile();
            // The exit code carries the result to the parent: 0 saved, 6 refused with the expected
            // log line, 91 refused without it, and 90 from above if the opening failed.
            const bool reported = log.contains("!E! FileWriter::saveFile: Couldn't write file: " + pathOf("language.config") +
                                               " (File too large; the old file is kept)");
            ::_exit(result == 0 ? 0 : reported ? 6 : 91);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // False if a signal ended the child, in which case the exit code below would mean nothing.
        ASSERT_TRUE(WIFEXITED(status)) << c.what;
        const std::string now = tgtest::ScopedWorkDir::readFile(pathOf("language.config"));
        if (c.saved) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << c.what;
            EXPECT_EQ(now, "[Config]\nlanguage = " + std::string(c.valueSize, 'x') + "\n\n") << c.what;
        } else {
            EXPECT_EQ(WEXITSTATUS(status), 6) << c.what;
            EXPECT_EQ(now, old) << c.what;
        }
        // The one entry is language.config itself, whether it was replaced or kept.
        EXPECT_EQ(filesIn(platform::basePath() + folder_), 1u) << c.what << ": no temporary file is left";
    }
}
#endif

// Opening prepares a save but changes nothing by itself; every save puts
// the whole text so far in place.
TEST_F(WriterFolder, OnlySavesChangeTheFile) {
    std::filesystem::create_directories(platform::basePath() + folder_);
    writeBytes(pathOf("kept.ini"), "[Old]\nk = 1\n\n");
    {
        FileWriter writer;
        ASSERT_EQ(writer.openFile(folder_ + "/", "kept.ini"), 0);
        writer.addSection("New");
        writer.addValue("2", "k");
        // Closing is not saving: the section added above is given up.
        writer.closeFile();
    }
    {
        FileWriter writer;
        ASSERT_EQ(writer.openFile(folder_ + "/", "kept.ini"), 0);
        writer.addSection("Dropped");
        writer.addValue("3", "k");
    }  // destroyed without a save
    EXPECT_EQ(tgtest::ScopedWorkDir::readFile(pathOf("kept.ini")), "[Old]\nk = 1\n\n");
    EXPECT_EQ(filesIn(platform::basePath() + folder_), 1u);

    // This writer stays open over two saves.
    FileWriter writer;
    ASSERT_EQ(writer.openFile(folder_ + "/", "kept.ini"), 0);
    writer.addSection("A");
    writer.addValue("1", "k");
    ASSERT_EQ(writer.saveFile(1), 0);
    EXPECT_EQ(tgtest::ScopedWorkDir::readFile(pathOf("kept.ini")), "[A]\nk = 1\n\n");
    writer.addSection("B");
    writer.addValue("2", "k");
    ASSERT_EQ(writer.saveFile(1), 0);
    // The first saveFile(1) dropped A's values, yet A is still in front: the writer keeps the text
    // it has saved since opening and puts all of it in place again with B added.
    EXPECT_EQ(tgtest::ScopedWorkDir::readFile(pathOf("kept.ini")), "[A]\nk = 1\n\n[B]\nk = 2\n\n");
    writer.closeFile();
    EXPECT_EQ(filesIn(platform::basePath() + folder_), 1u);

    // Opened for appending, a save keeps what the file held in front.
    ASSERT_EQ(writer.getFileForWriting(folder_ + "/", "kept.ini", "a"), 0);
    writer.addSection("C");
    writer.addValue("3", "k");
    ASSERT_EQ(writer.saveFile(1), 0);
    writer.closeFile();
    EXPECT_EQ(tgtest::ScopedWorkDir::readFile(pathOf("kept.ini")), "[A]\nk = 1\n\n[B]\nk = 2\n\n[C]\nk = 3\n\n");
}

}  // namespace
