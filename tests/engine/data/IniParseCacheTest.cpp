#include "engine/data/IniParseCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/data/FileHandle.h"
#include "engine/data/INIReader.h"
#include "tests/support/LogCapture.h"

namespace {

// Serves the files from memory and installs the cache for one test.
class ServedWithCache {
public:
    explicit ServedWithCache(MemoryFiles files) : files_(std::move(files)) {
        FileHandle::serveFromMemory(&files_);
        INIReader::setParseCache(&cache_);
    }
    ~ServedWithCache() {
        INIReader::setParseCache(nullptr);
        FileHandle::serveFromMemory(nullptr);
    }
    ServedWithCache(const ServedWithCache&) = delete;
    ServedWithCache& operator=(const ServedWithCache&) = delete;

    MemoryFiles& files() { return files_; }
    IniParseCache& cache() { return cache_; }

private:
    MemoryFiles files_;
    IniParseCache cache_;
};

void expectSameDocument(const INIReader& a, const INIReader& b, const std::string& what) {
    EXPECT_EQ(a.getStatus(), b.getStatus()) << what;
    EXPECT_EQ(a.getSectionOrder(), b.getSectionOrder()) << what;
    EXPECT_TRUE(a.getSections() == b.getSections()) << what;
    // Sections without keys are still declared.
    for (const char* name : {"Empty", "A", "missing"})
        EXPECT_EQ(a.sectionDeclared(name), b.sectionDeclared(name)) << what << " " << name;
}

// A document taken from the cache is the one a parse gives, for every kind
// of text; the second reader of an unchanged file takes it without a parse.
TEST(IniParseCache, AKeptDocumentIsTheParsedOne) {
    const char* const texts[] = {
        "[A]\nkey = 1\nother = two words\n[Empty]\n[B]\nlist = a, b, c\n",
        "no section = x\n[A]\nkey = first\nkey = second\n",
        "[A]\nmulti = one\n  two\n; comment\n[A]\nmore = 3\nnot a key line\n",
        "",
        "\xEF\xBB\xBF[A]\r\nkey = crlf\r\n",
    };
    for (const char* text : texts) {
        ServedWithCache served(MemoryFiles{{"resources/doc.ini", text}});
        INIReader::setParseCache(nullptr);
        const INIReader plain("doc.ini", 0);
        INIReader::setParseCache(&served.cache());
        {
            tgtest::LogCapture log;
            const INIReader first("doc.ini", 0);
            expectSameDocument(first, plain, text);
            EXPECT_TRUE(log.contains("Opening file: resources/doc.ini")) << log.dump();
        }
        EXPECT_EQ(served.cache().size(), 1u) << text;
        tgtest::LogCapture log;
        const INIReader again("doc.ini", 0);
        expectSameDocument(again, plain, text);
        EXPECT_FALSE(log.contains("Opening file")) << text << "\n" << log.dump();
    }
}

// A changed text is parsed again and replaces the kept document; files that
// do not parse, or are not served, are never kept.
TEST(IniParseCache, ChangedMissingAndDiskFilesAreParsed) {
    ServedWithCache served(MemoryFiles{{"resources/doc.ini", "[A]\nkey = 1\n"}});
    {
        const INIReader first("doc.ini", 0);
    }
    served.files()["resources/doc.ini"] = "[A]\nkey = 2\n";
    INIReader changed("doc.ini", 0);
    ASSERT_TRUE(changed.setSection(1, "A"));
    int value = 0;
    EXPECT_EQ(changed.getInt("key", value, 1), 0);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(served.cache().size(), 1u);

    tgtest::LogCapture log;
    const INIReader missing("missing.ini", 0);
    EXPECT_NE(missing.getStatus(), 0);
    EXPECT_EQ(served.cache().size(), 1u);

    // Off the served set, the reader reads the disk, and keeps nothing.
    FileHandle::serveFromMemory(nullptr);
    const INIReader fromDisk("doc.ini", 0);
    EXPECT_NE(fromDisk.getStatus(), 0);
    EXPECT_EQ(served.cache().size(), 1u);
}

// Paths the cache may not keep are parsed every time.
TEST(IniParseCache, PathsLeftOutAreNeverKept) {
    const MemoryFiles files{{"resources/kept.ini", "[A]\nkey = 1\n"}, {"resources/passing.ini", "[B]\nkey = 2\n"}};
    FileHandle::serveFromMemory(&files);
    IniParseCache cache([](std::string_view path) { return path != "resources/passing.ini"; });
    INIReader::setParseCache(&cache);
    for (int round = 0; round < 2; ++round) {
        tgtest::LogCapture log;
        const INIReader kept("kept.ini", 0);
        const INIReader passing("passing.ini", 0);
        EXPECT_EQ(passing.getSectionOrder(), (IniSectionOrder{"B"}));
        EXPECT_EQ(log.count("Opening file: resources/kept.ini"), round == 0 ? 1 : 0) << log.dump();
        EXPECT_EQ(log.count("Opening file: resources/passing.ini"), 1) << log.dump();
        EXPECT_EQ(cache.size(), 1u);
    }
    INIReader::setParseCache(nullptr);
    FileHandle::serveFromMemory(nullptr);
}

}  // namespace
