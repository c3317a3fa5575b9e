#include "engine/data/FileWriter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Platform.h"
#include "engine/data/INIReader.h"
#include "tests/engine/data/ScopedWorkDir.h"
#include "tests/support/LogCapture.h"

namespace {

// A folder below the program's folder, one per test (tests may run in
// parallel processes), removed again at the end.
class WriterFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::string("writer-test-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(platform::basePath() + folder_, ec);
    }
    std::string pathOf(const std::string& file) const { return platform::basePath() + folder_ + "/" + file; }

    std::string folder_;
};

TEST_F(WriterFolder, WritesSectionsInOrderWithKeysSortedByByte) {
    FileWriter writer;
    ASSERT_EQ(writer.openFile(folder_ + "/", "out.config"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(platform::basePath() + folder_));
    writer.addSection("Config");
    writer.addValue("hu", "language");
    writer.addValue("1", "b");
    writer.addValue("2", "B");
    writer.addValue("3", "\xC3\xA9kezet");  // above 127: sorts after ASCII
    writer.addValue("replaced", "b");
    writer.addSection("Nothing");
    writer.addSection("Audio");
    writer.addValue("64", "volume");
    writer.addSection("Config");  // listed again: written again
    EXPECT_EQ(writer.saveFile(1), 0);
    writer.closeFile();

    EXPECT_EQ(tgtest::ScopedWorkDir::readFile(pathOf("out.config")),
              "[Config]\nB = 2\nb = replaced\nlanguage = hu\n\xC3\xA9kezet = 3\n\n"
              "[Audio]\nvolume = 64\n\n"
              "[Config]\nB = 2\nb = replaced\nlanguage = hu\n\xC3\xA9kezet = 3\n\n");
}

TEST_F(WriterFolder, OutputReadsBackAsTheSameDocument) {
    FileWriter writer;
    ASSERT_EQ(writer.openFile(folder_ + "/", "round.ini"), 0);
    const IniSectionMap document = {
        {"Config", {{"language", "hu"}, {"Window Name", "A B C"}, {"empty", ""}}},
        {"Audio", {{"Frequency", "22050"}, {"list", "a.ini, b.ini"}, {"multi", "first\nsecond"}}},
    };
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
    EXPECT_EQ(writer.saveFile(0), 0);
    EXPECT_EQ(writer.buildText(), "[A]\nk = 1\n\n");
    EXPECT_EQ(writer.saveFile(1), 0);
    EXPECT_EQ(writer.buildText(), "");
    writer.addValue("2", "k");
    EXPECT_EQ(writer.buildText(), "[A]\nk = 2\n\n");
}

TEST_F(WriterFolder, OpenFailureIsReportedAndNothingIsSaved) {
    std::filesystem::create_directories(platform::basePath() + folder_ + "/taken.ini");
    tgtest::LogCapture log;
    FileWriter writer;
    EXPECT_EQ(writer.openFile(folder_ + "/", "taken.ini"), 6);
    writer.addSection("A");
    writer.addValue("1", "k");
    EXPECT_EQ(writer.saveFile(1), 6);
    EXPECT_EQ(log.dump(), "!E! FileWriter::getFileForWriting: Can't save file: " + pathOf("taken.ini") +
                              ", error code: 6\n"
                              "!E! FileWriter::saveFile: File to save not set: taken.ini\n");

    log.clear();
    FileWriter neverOpened;
    EXPECT_EQ(neverOpened.saveFile(1), 6);
    EXPECT_EQ(log.dump(), "!E! FileWriter::saveFile: File to save not set: \n");
}

}  // namespace
