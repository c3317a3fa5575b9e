/*
 * Checks INIReader from resolving a name and loading the text, through selecting a section, to the
 * typed getters and the static converters behind them. Most tests build a reader from text in
 * memory, select a section, call a getter and then compare the return code, the output variable
 * and the captured log. Outputs start with marker values, so a failing call that wrote to them
 * would be noticed. Some tests install shared state, such as the loaded files list, the log
 * observer or the files served from memory, and take it down again at their end.
 */
#include "engine/data/INIReader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <string>
#include <vector>

#include "engine/core/DataPlace.h"
#include "engine/core/Log.h"
#include "engine/data/FileHandle.h"
#include "engine/data/LoadedFiles.h"
#include "tests/engine/data/ScopedWorkDir.h"
#include "tests/support/LogCapture.h"

namespace {

// A reader over "[S]" holding the one key "key" with the given value, with
// the section selected.
std::unique_ptr<INIReader> readerWithValue(const std::string& value) {
    // The value goes into the text unquoted, so the parser treats it as in any file: outer
    // whitespace is trimmed and a ";" after a space starts a comment. Values that depend on outer
    // spaces are tested on the static converters instead.
    auto reader = INIReader::fromText("test.ini", "[S]\nkey = " + value + "\n");
    EXPECT_TRUE(reader->setSection(1, "S"));
    return reader;
}

TEST(INIReader, ResolvesNamesBelowResourcesOrAsOwnPath) {
    tgtest::ScopedWorkDir dir;
    dir.writeResource("data/a.ini", "[InResources]\nk = 1\n");
    dir.write("own.ini", "[OwnPath]\nk = 1\n");

    // A name starting with three colons is used as it stands after them; other names get
    // "resources/" in front. Two colons are not a prefix and remain part of the name.
    EXPECT_EQ(INIReader::resolvePath("data/a.ini"), "resources/data/a.ini");
    EXPECT_EQ(INIReader::resolvePath(":::own.ini"), "own.ini");
    EXPECT_EQ(INIReader::resolvePath("::own.ini"), "resources/::own.ini");

    INIReader inResources("data/a.ini", 0);
    EXPECT_EQ(inResources.getStatus(), 0);
    // The two files have different section names, so the name shows which of them was opened.
    EXPECT_EQ(inResources.setFirstSection(), "InResources");
    INIReader own(":::own.ini", 0);
    EXPECT_EQ(own.getStatus(), 0);
    EXPECT_EQ(own.setFirstSection(), "OwnPath");
    // The file does exist in the working directory, but without the colons it is not searched for
    // there, which gives the opening failure code 6.
    EXPECT_EQ(INIReader("own.ini", 0).getStatus(), 6);  // looked for below resources/
}

TEST(INIReader, LoadOnceReadersParseAFileOnlyOnce) {
    tgtest::ScopedWorkDir dir;
    dir.writeResource("sprites.ini", "[Hero]\nfile = hero.png\n");
    // The list of loaded files is shared by all readers, so it is set up before the first
    // load-once reader and destroyed at the end of the test.
    LoadedFiles::init();
    tgtest::LogCapture log;
    {
        // With 1 as second argument the reader loads a file only if it is not yet listed as
        // loaded. The inner block ends the readers' lives before the destructor messages are
        // counted.
        INIReader first("sprites.ini", 1);
        EXPECT_EQ(first.getStatus(), 0);
        EXPECT_EQ(first.getSectionOrder(), (IniSectionOrder{"Hero"}));

        INIReader second("sprites.ini", 1);
        // Code 10 means the file was already loaded. The reader is left empty and does not share
        // the first reader's sections.
        EXPECT_EQ(second.getStatus(), 10);
        EXPECT_TRUE(second.getSections().empty());
        EXPECT_TRUE(second.getSectionOrder().empty());

        // With 0 the list is not consulted, so the file is parsed again. Together with the first
        // reader that makes the two openings counted below.
        INIReader everyTime("sprites.ini", 0);
        EXPECT_EQ(everyTime.getStatus(), 0);
        EXPECT_EQ(everyTime.getSectionOrder(), (IniSectionOrder{"Hero"}));
    }
    EXPECT_EQ(log.count("Opening file: resources/sprites.ini"), 2);
    EXPECT_EQ(log.count("File already loaded: resources/sprites.ini"), 1);
    EXPECT_EQ(log.count("!T! INIReader::~INIReader: Destroying reader for file: sprites.ini"), 3);
    // The list holds the resolved path, once, although three readers asked for the file.
    EXPECT_EQ(LoadedFiles::getInstance()->getLoadedFiles(), (std::vector<std::string>{"resources/sprites.ini"}));

    // A file that failed to open still counts as loaded.
    EXPECT_EQ(INIReader("missing.ini", 1).getStatus(), 6);
    EXPECT_EQ(INIReader("missing.ini", 1).getStatus(), 10);
    LoadedFiles::destroy();
}

TEST(INIReader, IteratesSectionsInFileOrder) {
    auto reader = INIReader::fromText("order.ini", "[Zeta]\na=1\n[Alpha]\nb=2\n[Empty]\n[Mid]\nc=3\n[Alpha]\nd=4\n");
    std::vector<std::string> visited;
    std::vector<uint32_t> indexes;
    // An empty name marks the end. This works as a stop sign because sections with an empty name
    // are never listed.
    for (std::string name = reader->setFirstSection(); !name.empty(); name = reader->nextSection()) {
        visited.push_back(name);
        indexes.push_back(reader->getSectionIndex());
    }
    // Alpha is visited once per block, and Empty is skipped for having no keys, so the indexes
    // count listed entries and not headers in the file.
    EXPECT_EQ(visited, (std::vector<std::string>{"Zeta", "Alpha", "Mid", "Alpha"}));
    EXPECT_EQ(indexes, (std::vector<uint32_t>{0, 1, 2, 3}));
    // After the last section the index stands one past the end, at 4 for four entries.
    EXPECT_EQ(reader->getSectionIndex(), 4u);

    tgtest::LogCapture log;
    // The step past the end was silent; stepping again from there has no selected section to start
    // from and logs an error.
    EXPECT_EQ(reader->nextSection(), "");
    EXPECT_EQ(log.dump(), "!E! INIReader::selectedSectionValid: Selected section is empty/not exists: ''\n");
}

TEST(INIReader, SectionSelectionMessages) {
    auto reader = INIReader::fromText("sel.ini", "early = 1\n[A]\nk=1\n[B]\nk=2\n");
    tgtest::LogCapture log;

    EXPECT_TRUE(reader->setSection(1, "B"));
    EXPECT_EQ(reader->getSelectedSection(), "B");
    // The index is 1 because A is entry 0; the key before the first header adds no entry.
    EXPECT_EQ(reader->getSectionIndex(), 1u);
    EXPECT_TRUE(log.lines().empty()) << log.dump();

    // With 0 a missing section is not logged, but the former selection is still lost, so B is no
    // longer selected afterwards.
    EXPECT_FALSE(reader->setSection(0, "Missing"));
    EXPECT_EQ(reader->getSelectedSection(), "");
    EXPECT_TRUE(log.lines().empty()) << log.dump();
    int value = 7;
    // Code 12 stands for no valid section, as opposed to 11 for a missing key. It is logged even
    // though the key itself was optional.
    EXPECT_EQ(reader->getInt("k", value, 0), 12);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(log.count("!E! INIReader::selectedSectionValid: Selected section is empty/not exists: ''"), 1);

    log.clear();
    EXPECT_FALSE(reader->setSection(1, "Missing"));
    EXPECT_FALSE(reader->setSection(1, ""));  // the keys before the first header are not a listed section
    EXPECT_EQ(reader->getSelectedSection(), "");
    // An empty name gets a different message from a name that is merely absent.
    EXPECT_EQ(log.dump(),
              "!E! INIReader::setSection: section not found: Missing, file: sel.ini\n"
              "!E! INIReader::setSection: Section should have been found: \n");

    auto empty = INIReader::fromText("empty.ini", "");
    log.clear();
    EXPECT_EQ(empty->setFirstSection(), "");
    EXPECT_EQ(log.dump(), "!E! INIReader::setFirstSection: No sections loaded.\n");
}

TEST(INIReader, MissingKeysLogOnlyWhenMandatory) {
    auto reader = readerWithValue("5");
    tgtest::LogCapture log;
    // Each output holds a value that no successful read here would give, so the comparisons below
    // prove that a missing key leaves it alone.
    int i = -1;
    float f = -1.0f;
    double d = -1.0;
    std::string s = "unchanged";
    EXPECT_EQ(reader->getInt("absent", i, 0), 11);
    EXPECT_EQ(reader->getString("absent", s, 0), 11);
    EXPECT_EQ(reader->getReal("absent", f, 1), 11);    // never logged for reals
    EXPECT_EQ(reader->getDouble("absent", d, 1), 11);  // nor for doubles
    EXPECT_TRUE(log.lines().empty()) << log.dump();
    EXPECT_EQ(reader->getInt("absent", i, 1), 11);
    EXPECT_EQ(reader->getFilePath("absent", s), 11);  // always mandatory
    // The two messages come from the mandatory getInt and from getFilePath, which has no argument
    // to make the key optional.
    EXPECT_EQ(log.count("!E! INIReader::fieldValid: Requested field not exists: S / absent"), 2);
    EXPECT_EQ(i, -1);
    EXPECT_EQ(f, -1.0f);
    EXPECT_EQ(d, -1.0);
    EXPECT_EQ(s, "unchanged");
    EXPECT_FALSE(reader->fieldExists("absent"));
    EXPECT_TRUE(reader->fieldExists("key"));
}

TEST(INIReader, BooleanWords) {
    // Whole words are matched without regard to case, so "t" and "yes please" are refused. An
    // empty value is refused as well, unlike in the integer conversion, where it gives 0.
    const struct {
        const char* text;
        ReturnCode code;
        int value;
    } cases[] = {
        {"true", 0, 1}, {"TRUE", 0, 1}, {"Yes", 0, 1}, {"oN", 0, 1}, {"1", 0, 1},
        {"false", 0, 0}, {"No", 0, 0}, {"OFF", 0, 0}, {"0", 0, 0},
        {"t", 7, -1}, {"y", 7, -1}, {"enabled", 7, -1}, {"2", 7, -1}, {"", 7, -1}, {"yes please", 7, -1},
    };
    for (const auto& c : cases) {
        auto reader = readerWithValue(c.text);
        tgtest::LogCapture log;
        int out = -1;
        EXPECT_EQ(reader->getBoolean("key", out, 1), c.code) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
        if (c.code != 0) {
            // The message quotes the value in lower case, so the expected text has to be lowered
            // in the same way.
            std::string lowered = c.text;
            // The cast to unsigned char is needed because std::tolower is undefined for negative
            // values other than EOF.
            for (char& ch : lowered) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            EXPECT_EQ(log.count("!E! INIReader::getBoolean: Wrong value for bool: S / key: " + lowered), 1)
                << log.dump();
        }
    }
}

TEST(INIReader, IntegerRealAndDoubleConversions) {
    // Leading spaces and a sign are accepted, but anything after the digits is not, not even a
    // space: "  8" gives 8 while "8 " fails. Empty text counts as 0, whereas a lone space fails.
    // Numbers too large for int are clamped to the nearest limit and still return 0.
    const struct {
        const char* text;
        ReturnCode code;
        int value;
    } ints[] = {
        {"42", 0, 42},       {"+7", 0, 7},        {"-13", 0, -13},       {"", 0, 0},
        {"  8", 0, 8},       {"12abc", 7, -1},    {"0x1A", 7, -1},       {"1.5", 7, -1},
        {"8 ", 7, -1},       {"-", 7, -1},        {" ", 7, -1},
        {"99999999999", 0, INT_MAX}, {"-99999999999", 0, INT_MIN},
    };
    for (const auto& c : ints) {
        int out = -1;
        tgtest::LogCapture log;
        EXPECT_EQ(INIReader::stringToInt(c.text, out), c.code) << c.text;
        EXPECT_EQ(out, c.value) << c.text;
        // The whole log is compared, so a successful conversion, the clamped ones included, must
        // log nothing.
        const std::string expectedLog =
            c.code != 0 ? std::string("!E! INIReader::stringToInt: conversion to Int failed: ") + c.text + "\n" : "";
        EXPECT_EQ(log.dump(), expectedLog);
    }

    const struct {
        const char* text;
        ReturnCode code;
        double value;
    } reals[] = {{"1.5", 0, 1.5}, {"-2e3", 0, -2000.0}, {"", 0, 0.0}, {"3", 0, 3.0}, {"1.5f", 7, -1.0}, {"x", 7, -1.0}};
    for (const auto& c : reals) {
        tgtest::LogCapture log;
        float f = -1.0f;
        double d = -1.0;
        EXPECT_EQ(INIReader::stringToReal(c.text, f), c.code) << c.text;
        EXPECT_EQ(INIReader::stringToDouble(c.text, d), c.code) << c.text;
        // A refused text leaves the marker -1 in place, which is why the failing rows list -1.0 as
        // their value.
        EXPECT_EQ(f, static_cast<float>(c.value)) << c.text;
        EXPECT_EQ(d, c.value) << c.text;
        if (c.code != 0) {
            EXPECT_EQ(log.count(std::string("!E! INIReader::stringToReal: conversion to real failed: ") + c.text), 1);
            EXPECT_EQ(log.count(std::string("!E! INIReader::stringToDouble: conversion to double failed: ") + c.text),
                      1);
        }
    }

    // Through the getters, with the key's value as text.
    auto reader = readerWithValue("0.1");
    float f = 0;
    double d = 0;
    int i = 5;
    EXPECT_EQ(reader->getReal("key", f, 0), 0);
    EXPECT_EQ(reader->getDouble("key", d, 0), 0);
    // "0.1" is no integer: the "0" could be read, but the rest makes the conversion fail, and the
    // variable keeps its 5.
    EXPECT_EQ(reader->getInt("key", i, 1), 7);
    EXPECT_EQ(f, 0.1f);
    EXPECT_EQ(d, 0.1);
    EXPECT_EQ(i, 5);
}

TEST(INIReader, CoordinatePairs) {
    // Pieces are separated by commas. One comma at the end adds no piece, so "1, 2," has two,
    // while "1,,2" has three because the empty one in the middle counts. The outputs change only
    // when both pieces convert: "1, x" leaves the first at -1 as well.
    const struct {
        const char* text;
        ReturnCode code;
        int first, second;
        int pieces;  // reported in the count message when the code is 7
    } cases[] = {
        {"320, 240", 0, 320, 240, 2},
        {"-5,7", 0, -5, 7, 2},
        {"1, 2,", 0, 1, 2, 2},
        {"1", 7, -1, -1, 1},
        {"1, 2, 3", 7, -1, -1, 3},
        {"", 7, -1, -1, 0},
        {"1,,2", 7, -1, -1, 3},
        {"1, x", 7, -1, -1, 2},
        {"x, 1", 7, -1, -1, 2},
    };
    for (const auto& c : cases) {
        auto reader = readerWithValue(c.text);
        tgtest::LogCapture log;
        int first = -1, second = -1;
        EXPECT_EQ(reader->getVectorInt("key", first, second, 1), c.code) << c.text;
        EXPECT_EQ(first, c.first) << c.text;
        EXPECT_EQ(second, c.second) << c.text;
        const std::string countMessage = "Needed 2 coords, found: " + std::to_string(c.pieces) + " for field named: key";
        // The count message belongs to a wrong number of pieces. "1, x" has the right number and
        // fails in conversion, so it must not appear there.
        EXPECT_EQ(log.count(countMessage), c.code != 0 && c.pieces != 2 ? 1 : 0) << c.text << "\n" << log.dump();
    }

    auto reader = readerWithValue("1.5, -2.25");
    float x = 0, y = 0;
    EXPECT_EQ(reader->getVectorReal("key", x, y, 1), 0);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(y, -2.25f);
    std::vector<std::string> pieces{"before"};
    EXPECT_EQ(reader->getVectorStrList("key", pieces, 1), 0);
    // The list getter adds to what the vector holds, and the space after the comma is trimmed.
    EXPECT_EQ(pieces, (std::vector<std::string>{"before", "1.5", "-2.25"}));
}

TEST(INIReader, Colours) {
    // A wrong number of channels fails and leaves the colour untouched, while a wrong channel does
    // not fail the call. An out of range number keeps its low eight bits, so 256 becomes 0, 257
    // becomes 1 and -1 becomes 255; a word becomes 0. Channels are split at each single space, so
    // the double space in "1 2  3 4" makes an empty fifth piece.
    const struct {
        const char* text;
        ReturnCode code;
        SDL_Color color;
        const char* message;
    } cases[] = {
        {"10 20 30 40", 0, {10, 20, 30, 40}, nullptr},
        {"256 257 -1 255", 0, {0, 1, 255, 255}, "Colour channel out of range (0 to 255): 256; 0 is used"},
        {"1 2 x 4", 0, {1, 2, 0, 4}, "conversion to Int failed: x"},
        {"1 2  3 4", 7, {9, 9, 9, 9}, "Needed 4 colors, found: 5 for: S / key."},
        {"1 2 3", 7, {9, 9, 9, 9}, "Needed 4 colors, found: 3 for: S / key."},
        {"1,2,3,4", 7, {9, 9, 9, 9}, "Needed 4 colors, found: 1 for: S / key."},
    };
    for (const auto& c : cases) {
        auto reader = readerWithValue(c.text);
        tgtest::LogCapture log;
        SDL_Color out{9, 9, 9, 9};
        EXPECT_EQ(reader->getColor("key", out, 1), c.code) << c.text;
        // SDL_Color is a plain C struct without a comparison, and int elements print as numbers in
        // a failure.
        EXPECT_EQ((std::vector<int>{out.r, out.g, out.b, out.a}),
                  (std::vector<int>{c.color.r, c.color.g, c.color.b, c.color.a}))
            << c.text;
        // At most one line is expected per call, even for the row with three channels out of
        // range.
        EXPECT_EQ(log.lines().size(), c.message ? 1u : 0u) << log.dump();
        if (c.message) {
            EXPECT_TRUE(log.contains(c.message)) << log.dump();
        }
    }
}

TEST(INIReader, TextsListsAndPaths) {
    auto reader = INIReader::fromText("texts.ini",
                                      "[S]\n"
                                      "multi = first\n  second\n"
                                      "files = a.ini, b.ini,\n"
                                      "ids = Player, Enemy , , " + std::string(120, 'n') + "\n"
                                      "numbers = 1 x 3\n"
                                      "image = images/hero.png\n");
    ASSERT_TRUE(reader->setSection(1, "S"));
    std::string text;
    EXPECT_EQ(reader->getString("multi", text, 1), 0);
    EXPECT_EQ(text, "first\nsecond");
    EXPECT_EQ(reader->getFilePath("image", text), 0);
    // The path getter puts the resources directory in front of the value.
    EXPECT_EQ(text, "resources/images/hero.png");

    std::vector<std::string> files{"kept"};
    EXPECT_EQ(reader->getStringList("files", files, 1, ','), 0);
    // The comma at the end of the value adds no empty entry, and the entry already in the vector
    // stays first.
    EXPECT_EQ(files, (std::vector<std::string>{"kept", "a.ini", "b.ini"}));

    tgtest::LogCapture log;
    std::vector<znCharStr> ids;
    EXPECT_EQ(reader->getIdList("ids", ids, 1), 0);
    // The blank piece between two commas is kept as an empty name, so the later names keep their
    // positions. The fourth piece, 120 characters long, does not fit and is cut with a message.
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_STREQ(ids[0].c_str(), "Player");
    EXPECT_STREQ(ids[1].c_str(), "Enemy");
    EXPECT_TRUE(ids[2].empty());
    EXPECT_TRUE(log.contains("it got truncated")) << log.dump();
    // A name ends at a NUL byte within its piece; the next piece is whole.
    auto withNul = readerWithValue(std::string("Pl\0ayer, Enemy", 14));
    // Emptied so that the size below counts only the names from the text with the NUL byte.
    ids.clear();
    EXPECT_EQ(withNul->getIdList("key", ids, 1), 0);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_STREQ(ids[0].c_str(), "Pl");
    EXPECT_STREQ(ids[1].c_str(), "Enemy");

    log.clear();
    std::string numbers;
    reader->getString("numbers", numbers, 1);
    std::vector<int> values{0};
    // Code 27 reports that some piece was not a number. The good pieces are added all the same: "1
    // x 3" appends 1 and 3 after the 0 already there.
    EXPECT_EQ(INIReader::stringToIntList(numbers, values), 27);
    EXPECT_EQ(values, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(log.count("!E! INIReader::stringListToIntList: Invalid value: x"), 1);
    values.clear();
    // An empty list is no error and adds nothing.
    EXPECT_EQ(INIReader::stringListToIntList({}, values), 0);
    EXPECT_EQ(INIReader::stringToIntList("-4 5", values), 0);
    EXPECT_EQ(values, (std::vector<int>{-4, 5}));
    // A list of pieces follows the same rule as a text of them.
    log.clear();
    EXPECT_EQ(INIReader::stringListToIntList({"6", "y", "7"}, values), 27);
    EXPECT_EQ(values, (std::vector<int>{-4, 5, 6, 7}));
    EXPECT_EQ(log.count("!E! INIReader::stringListToIntList: Invalid value: y"), 1);
}

// Messages are told against the place being read: the last key any reader
// looked at, and while a getter runs, its own file, section and key. Readers
// take turns and change sections between reads.
TEST(INIReader, PlacesFollowEveryReaderSectionAndKey) {
    auto first = INIReader::fromText("first.ini", "[A]\na1 = 1\na2 = x\n[B]\nb1 = 2\n");
    auto second = INIReader::fromText("second.ini", "[A]\nc1 = 3\n");
    std::vector<DataPlace> placesWhenLogging;
    // The observer runs for each message and records the place current at that moment. A null
    // place is stored as an empty one, so the vector still has one entry per message.
    setLogObserver([&](int, const std::string&) {
        const DataPlace* place = currentDataPlace();
        placesWhenLogging.push_back(place ? *place : DataPlace{});
    });
    const auto lastRead = [] { return INIReader::lastReadPlace(); };
    int value = 0;

    ASSERT_TRUE(first->setSection(1, "A"));
    first->getInt("a1", value, 1);
    EXPECT_EQ(lastRead(), (DataPlace{"first.ini", "A", "a1"}));
    ASSERT_TRUE(second->setSection(1, "A"));
    second->getInt("c1", value, 1);
    EXPECT_EQ(lastRead(), (DataPlace{"second.ini", "A", "c1"}));
    // The value "x" makes the conversion log, and that gives the first recorded place. The read
    // also has to move the place back from the second reader to the first.
    first->getInt("a2", value, 1);  // logs: not a number
    EXPECT_EQ(lastRead(), (DataPlace{"first.ini", "A", "a2"}));
    ASSERT_TRUE(first->setSection(1, "B"));
    first->getInt("b1", value, 1);
    EXPECT_EQ(lastRead(), (DataPlace{"first.ini", "B", "b1"}));
    first->getInt("gone", value, 1);  // logs: missing
    // The 0 keeps this failed selection silent, so it adds no recorded place. The name asked for
    // is still remembered: the next read reports section C although no section is selected.
    EXPECT_FALSE(first->setSection(0, "C"));
    first->getInt("c", value, 1);  // logs: no section
    EXPECT_EQ(lastRead(), (DataPlace{"first.ini", "C", "c"}));
    EXPECT_EQ(first->setFirstSection(), "A");
    first->getInt("a1", value, 1);
    EXPECT_EQ(lastRead(), (DataPlace{"first.ini", "A", "a1"}));
    second->getInt("c1", value, 1);
    EXPECT_EQ(lastRead(), (DataPlace{"second.ini", "A", "c1"}));
    // The observer refers to local variables of this test and must be gone before they are.
    setLogObserver(nullptr);

    // The three messages are the bad number, the missing key and the missing section; any further
    // message would change the count.
    ASSERT_EQ(placesWhenLogging.size(), 3u);
    EXPECT_EQ(placesWhenLogging[0], (DataPlace{"first.ini", "A", "a2"}));
    EXPECT_EQ(placesWhenLogging[1], (DataPlace{"first.ini", "B", "gone"}));
    EXPECT_EQ(placesWhenLogging[2], (DataPlace{"first.ini", "C", "c"}));
}

// A file served from memory is a place as much as one on disk: while it is
// read, messages name it, and afterwards the place read before comes back.
TEST(INIReader, AFileServedFromMemoryIsAPlaceLikeOneOnDisk) {
    // The keys are resolved paths, with "resources/" included. Only the address is handed over
    // below, so the map has to live until serving is switched off.
    const MemoryFiles files{{"resources/held.ini", "[S]\nk = 1\n"}};
    FileHandle::serveFromMemory(&files);
    auto outer = INIReader::fromText("outer.ini", "[O]\no = 1\n");
    ASSERT_TRUE(outer->setSection(1, "O"));
    int value = 0;
    // This read sets the place that has to come back once the inner reader is gone.
    outer->getInt("o", value, 1);
    {
        INIReader held("held.ini", 0);
        EXPECT_EQ(held.getStatus(), 0);
        // Right after loading, the place already names the new file, with section and key still
        // empty.
        EXPECT_EQ(INIReader::lastReadPlace(), (DataPlace{"held.ini", "", ""}));
        ASSERT_TRUE(held.setSection(1, "S"));
        held.getInt("k", value, 1);
        EXPECT_EQ(INIReader::lastReadPlace(), (DataPlace{"held.ini", "S", "k"}));
    }
    // The end of the inner block destroyed the reader, and the last read of the outer one is the
    // place again.
    EXPECT_EQ(INIReader::lastReadPlace(), (DataPlace{"outer.ini", "O", "o"}));
    FileHandle::serveFromMemory(nullptr);
}

}  // namespace
