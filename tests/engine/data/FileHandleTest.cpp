#include "engine/data/FileHandle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/data/ScopedWorkDir.h"

namespace {

using namespace std::string_literals;

std::vector<std::string> allLines(FileHandle& file) {
    std::vector<std::string> lines;
    while (!file.atEnd()) lines.emplace_back(file.readLine());
    return lines;
}

TEST(FileHandle, ReadsWholeFileAndSplitsLinesKeepingTerminators) {
    tgtest::ScopedWorkDir dir;
    const std::string contents = "first\r\n\nno\rbreak\0here\nlast without LF"s;
    dir.write("lines.txt", contents);

    FileHandle file("lines.txt", "r");
    ASSERT_EQ(file.getError(), 0);
    EXPECT_FALSE(file.hasData());
    ASSERT_EQ(file.readAll(), 0);
    EXPECT_EQ(file.getSize(), contents.size());
    EXPECT_EQ(file.getData()[contents.size()], '\0');
    EXPECT_EQ(allLines(file),
              (std::vector<std::string>{"first\r\n", "\n", "no\rbreak\0here\n"s, "last without LF"}));
    EXPECT_EQ(file.readLine(), "");
}

TEST(FileHandle, EmptyFileReadsAsNoLines) {
    tgtest::ScopedWorkDir dir;
    dir.write("empty.txt", "");
    FileHandle file("empty.txt", "r");
    ASSERT_EQ(file.readAll(), 0);
    EXPECT_TRUE(file.hasData());
    EXPECT_TRUE(file.atEnd());
}

TEST(FileHandle, UnopenableTargetsReportSixAndCannotBeRead) {
    tgtest::ScopedWorkDir dir;
    std::filesystem::create_directory(dir.path() / "folder");
    for (const char* path : {"missing.txt", "folder", "no/such/dir/out.txt"}) {
        FileHandle file(path, path[0] == 'n' ? "w" : "r");
        EXPECT_EQ(file.getError(), 6) << path;
        EXPECT_EQ(file.readAll(), 6) << path;
        EXPECT_FALSE(file.writeText("x")) << path;
    }
}

TEST(FileHandle, WritesTextAsOneBlock) {
    tgtest::ScopedWorkDir dir;
    {
        FileHandle file("out.txt", "w");
        ASSERT_EQ(file.getError(), 0);
        EXPECT_TRUE(file.writeText("[Config]\nlanguage = hu\n"));
        EXPECT_TRUE(file.writeText(""));
    }
    {
        FileHandle file("out.txt", "a");
        EXPECT_TRUE(file.writeText("\n"));
    }
    EXPECT_EQ(tgtest::ScopedWorkDir::readFile(dir.path() / "out.txt"), "[Config]\nlanguage = hu\n\n");
}

TEST(FileHandle, ContentsFromMemoryActAsAlreadyRead) {
    const auto file = FileHandle::fromContents("a\nb");
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->hasData());
    EXPECT_EQ(allLines(*file), (std::vector<std::string>{"a\n", "b"}));
}

}  // namespace
