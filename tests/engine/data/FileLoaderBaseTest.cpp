/*
 * Tests the shared base of the file loaders through two small subclasses. ListLoader opens a list
 * file, selects its first section and passes the names under "files" to a target loader, and
 * ResourceLoader records each file it really opened. LoadedFiles remembers what was loaded and is
 * what makes a second request for the same file a no-op, so the fixture creates and destroys it
 * around each test. The last two tests cover how section names are split.
 */
#include "engine/data/FileLoaderBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/data/LoadedFiles.h"
#include "tests/engine/data/ScopedWorkDir.h"
#include "tests/support/LogCapture.h"

namespace {

// A resource loader in the common shape: load once, 10 means done already.
class ResourceLoader : public FileLoaderBase {
public:
    // Status 10 becomes 0, because a file that is already loaded must not interrupt the list
    // naming it. Such a file is not added to processed, and the reader is released on both paths.
    ReturnCode processFile(const std::string& fileName) override {
        const ReturnCode status = openReader(fileName, 1);
        if (status != 0) {
            deleteReader();
            return status == 10 ? 0 : status;
        }
        processed.push_back(fileName);
        deleteReader();
        return 0;
    }
    std::vector<std::string> processed;
};

// Reads a list file every time and hands its "files" list to a target.
class ListLoader : public FileLoaderBase {
public:
    explicit ListLoader(FileLoaderBase& target) : target_(target) {}
    ReturnCode processFile(const std::string& fileName) override {
        // Passes 0 where ResourceLoader passes 1, so the list file can be read every time and does
        // not show up among the loaded files.
        const ReturnCode status = openReader(fileName, 0);
        if (status != 0) return status;
        // The "files" key is looked up in the selected section, so one has to be selected first.
        reader->setFirstSection();
        // Kept in a variable so that the reader can be released before returning.
        const ReturnCode result = loadFileList("files", target_);
        deleteReader();
        return result;
    }
    // Exposes the ancestor split for tests.
    void split(const std::string& name) {
        // splitAncestorName takes its input from sectionName and leaves the shortened name there.
        sectionName = name;
        splitAncestorName();
    }

private:
    // Held by reference: the target has to outlive this loader.
    FileLoaderBase& target_;
};

class FileLists : public ::testing::Test {
protected:
    // A fresh LoadedFiles for each test; otherwise a.ini could count as loaded from an earlier one
    // and be skipped.
    void SetUp() override {
        LoadedFiles::init();
        dir_.writeResource("a.ini", "[A]\nk=1\n");
        dir_.writeResource("b.ini", "[B]\nk=1\n");
    }
    void TearDown() override { LoadedFiles::destroy(); }

    // Overwrites list.ini with one section holding the given line, so a test can vary just that
    // line. The result is that of the whole list.
    ReturnCode loadList(const std::string& listLine) {
        dir_.writeResource("list.ini", "[Scene]\n" + listLine + "\n");
        ListLoader list(resources);
        return list.processFile("list.ini");
    }

    tgtest::ScopedWorkDir dir_;
    ResourceLoader resources;
};

TEST_F(FileLists, TrailingCommaLoadsOnlyTheNamedFiles) {
    tgtest::LogCapture log;
    EXPECT_EQ(loadList("files = a.ini, b.ini,"), 0);
    EXPECT_EQ(resources.processed, (std::vector<std::string>{"a.ini", "b.ini"}));
    EXPECT_EQ(log.countLevel(LOG_ERROR), 0) << log.dump();
}

TEST_F(FileLists, EmptyNameStopsTheList) {
    tgtest::LogCapture log;
    // The gap between the two commas is an empty name, which ends the list with 6. a.ini was
    // handled before it, and b.ini is not reached.
    EXPECT_EQ(loadList("files = a.ini,,b.ini"), 6);
    EXPECT_EQ(resources.processed, (std::vector<std::string>{"a.ini"}));
    int interruptions = 0;
    // Compares whole lines, since the message must end right after "File: ". A substring count
    // would also accept one that names a file.
    for (const auto& line : log.lines())
        if (line.line == "!E! FileLoaderBase::loadFileList: Something wrong, loading interrupted. File: ") ++interruptions;
    EXPECT_EQ(interruptions, 1) << log.dump();
    EXPECT_EQ(log.count("b.ini"), 0) << log.dump();
}

TEST_F(FileLists, SameFileTwiceIsParsedOnce) {
    tgtest::LogCapture log;
    // The second a.ini is answered with 10 by openReader, which ResourceLoader turns into 0, so
    // the list succeeds with one opening.
    EXPECT_EQ(loadList("files = a.ini, a.ini"), 0);
    EXPECT_EQ(resources.processed, (std::vector<std::string>{"a.ini"}));
    EXPECT_EQ(log.count("Opening file: resources/a.ini"), 1);
    EXPECT_EQ(LoadedFiles::getInstance()->getLoadedFiles(), (std::vector<std::string>{"resources/a.ini"}));
}

TEST_F(FileLists, MissingFileInterruptsAndKeepsWhatWasLoaded) {
    tgtest::LogCapture log;
    // Loading goes in list order and is not rolled back: a.ini stays loaded, b.ini after the
    // missing file is not tried.
    EXPECT_EQ(loadList("files = a.ini, nothere.ini, b.ini"), 6);
    EXPECT_EQ(resources.processed, (std::vector<std::string>{"a.ini"}));
    EXPECT_EQ(log.count("Something wrong, loading interrupted. File: nothere.ini"), 1) << log.dump();
}

TEST_F(FileLists, AbsentKeyOrNoSectionLoadsNothing) {
    tgtest::LogCapture log;
    EXPECT_EQ(loadList("other = a.ini"), 0);
    EXPECT_EQ(log.countLevel(LOG_ERROR), 0) << log.dump();

    ListLoader list(resources);
    // processFile has not run on this loader, so it has no reader. That gives one log line but
    // still the result 0.
    EXPECT_EQ(list.loadFileList("files", resources), 0);  // no reader at all
    EXPECT_TRUE(resources.processed.empty());
    EXPECT_EQ(log.count("Requested reader object is NULL."), 1);
}

TEST(FileLoaderBase, AncestorNotation) {
    // The first @ splits: "a@b@c" gives "a" and "b@c". Spaces on either side are kept.
    const struct {
        const char* section;
        const char* name;
        const char* ancestor;
    } cases[] = {
        {"Child@Parent", "Child", "Parent"},
        {"a@b@c", "a", "b@c"},
        {" spaced @ kept ", " spaced ", " kept "},
        {"@Parent", "", "Parent"},
        {"Plain", "Plain", ""},
    };
    // Only there because ListLoader needs a target.
    ResourceLoader unused;
    ListLoader loader(unused);
    for (const auto& c : cases) {
        // Leaves an ancestor behind on purpose, so "Plain" shows that the next split clears it.
        loader.split("Earlier@Ancestor");
        loader.split(c.section);
        EXPECT_EQ(loader.getSectionName(), c.name) << c.section;
        EXPECT_EQ(loader.getAncestorName(), c.ancestor) << c.section;
    }
}

TEST(FileLoaderBase, CommandSections) {
    // The name runs from the colon to the first space, and the rest is the argument with its outer
    // spaces removed. In "command: Slice base" the space comes at once, so the name is empty and
    // "Slice base" is the argument.
    const struct {
        const char* section;
        const char* name;
        const char* argument;
    } cases[] = {
        {"command:Slice heroSheet", "Slice", "heroSheet"},
        {"command:MakeTiles", "MakeTiles", ""},
        {"command:Generate   many words here  ", "Generate", "many words here"},
        {"command: Slice base", "", "Slice base"},
        {"command:", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(FileLoaderBase::isCommandSection(c.section));
        EXPECT_EQ(FileLoaderBase::getCommandName(c.section), c.name) << c.section;
        EXPECT_EQ(FileLoaderBase::getCommandArgument(c.section), c.argument) << c.section;
    }
    // The prefix is matched with its exact case.
    EXPECT_FALSE(FileLoaderBase::isCommandSection("Command:Slice x"));
}

}  // namespace
