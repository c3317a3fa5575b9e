/*
 * Checks FileHandle on real files in a scoped work folder and on texts held in memory. A handle
 * reports from its opening whether it can be used, readAll() then loads the contents, and
 * allLines() takes them line by line until atEnd(). Handles made from contents skip the loading
 * step. The set given to serveFromMemory() is shared by the handles opened after it, so the test
 * that installs one also takes it out.
 */
#include "engine/data/FileHandle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/data/ScopedWorkDir.h"

namespace {

using namespace std::string_literals;

// Reads on from the handle's current place, so a second pass needs a new readAll(). A handle whose
// read failed must be at its end, or this would not stop.
std::vector<std::string> allLines(FileHandle& file) {
    std::vector<std::string> lines;
    while (!file.atEnd()) lines.emplace_back(file.readLine());
    return lines;
}

TEST(FileHandle, ReadsWholeFileAndSplitsLinesKeepingTerminators) {
    tgtest::ScopedWorkDir dir;
    // The s suffix keeps the NUL byte and what follows it; a plain literal would end there. A lone
    // CR or a NUL does not end a line, only LF does.
    const std::string contents = "first\r\n\nno\rbreak\0here\nlast without LF"s;
    dir.write("lines.txt", contents);

    FileHandle file("lines.txt", "r");
    ASSERT_EQ(file.getError(), 0);
    EXPECT_FALSE(file.hasData());
    ASSERT_EQ(file.readAll(), 0);
    EXPECT_EQ(file.getSize(), contents.size());
    // A NUL stands just behind the contents and is not counted in the size.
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
    // hasData() tells loaded from not loaded, so it is true even with nothing to read.
    EXPECT_TRUE(file.hasData());
    EXPECT_TRUE(file.atEnd());
}

TEST(FileHandle, UnopenableTargetsReportSixAndCannotBeRead) {
    tgtest::ScopedWorkDir dir;
    std::filesystem::create_directory(dir.path() / "folder");
    for (const char* path : {"missing.txt", "folder", "no/such/dir/out.txt"}) {
        // The first letter picks the mode: only "no/such/dir/out.txt" is opened for writing, and
        // it fails because its folder is missing.
        FileHandle file(path, path[0] == 'n' ? "w" : "r");
        EXPECT_EQ(file.getError(), 6) << path;
        EXPECT_EQ(file.readAll(), 6) << path;
        EXPECT_FALSE(file.writeText("x")) << path;
    }
}

TEST(FileHandle, WritesTextAsOneBlock) {
    tgtest::ScopedWorkDir dir;
    {
        // The block ends the handle, so the text is on disk before the file is opened again.
        FileHandle file("out.txt", "w");
        ASSERT_EQ(file.getError(), 0);
        EXPECT_TRUE(file.writeText("[Config]\nlanguage = hu\n"));
        // Writing nothing counts as success and adds no bytes.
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
    // No readAll() comes first: the contents count as loaded from the start.
    EXPECT_EQ(allLines(*file), (std::vector<std::string>{"a\n", "b"}));
}

TEST(FileHandle, InstalledMemoryFilesStandInForTheDiskWhenReading) {
    tgtest::ScopedWorkDir dir;
    dir.write("on_disk.txt", "disk\n");
    const MemoryFiles files{{"held.txt", "x\n\0y"s}, {"empty.txt", ""}};
    FileHandle::serveFromMemory(&files);
    const struct {
        const char* path;
        const char* mode;
        ReturnCode error;
        std::vector<std::string> lines;
    } cases[] = {
        {"held.txt", "r", 0, {"x\n", "\0y"s}},
        {"held.txt", "rb", 0, {"x\n", "\0y"s}},
        {"empty.txt", "r", 0, {}},
        {"missing.txt", "r", 6, {}},
        {"on_disk.txt", "r", 6, {}},  // the set is the whole truth while installed
        {"on_disk.txt", "r+", 0, {"disk\n"}},  // a file opened to be written is the disk's
    };
    for (const auto& c : cases) {
        FileHandle file(c.path, c.mode);
        EXPECT_EQ(file.getError(), c.error) << c.path;
        EXPECT_EQ(file.readAll(), c.error) << c.path;
        // For the cases with error 6 this expects an empty list, so a failed read leaves no lines
        // behind.
        EXPECT_EQ(allLines(file), c.lines) << c.path;
        // Reading again starts over.
        if (c.error == 0) {
            EXPECT_EQ(file.readAll(), 0);
            EXPECT_EQ(allLines(file), c.lines) << c.path;
        }
    }
    EXPECT_TRUE(FileHandle::isReadableFile("empty.txt"));
    EXPECT_FALSE(FileHandle::isReadableFile("on_disk.txt"));

    // Writing still goes to the disk.
    {
        FileHandle out("held.txt", "w");
        EXPECT_TRUE(out.writeText("written"));
    }
    EXPECT_EQ(tgtest::ScopedWorkDir::readFile(dir.path() / "held.txt"), "written");
    // The text in memory is unchanged, although a disk file of the same name was just written.
    EXPECT_EQ(files.at("held.txt"), "x\n\0y"s);

    // Without this, later tests in the same process would still be served from the set.
    FileHandle::serveFromMemory(nullptr);
    EXPECT_TRUE(FileHandle::isReadableFile("on_disk.txt"));
    EXPECT_FALSE(FileHandle::isReadableFile("empty.txt"));
    FileHandle file("held.txt", "r");
    ASSERT_EQ(file.readAll(), 0);
    // The same name now gives the disk's text and no longer the one from memory.
    EXPECT_EQ(allLines(file), (std::vector<std::string>{"written"}));
}

}  // namespace
