/*
 * Checks what INIParser makes of a text: its sections, the order they are listed in, and the lines
 * it rejects. A table of small inputs runs through one parameterized test, in memory and from
 * disk; further tests cover keyless headers, exact log output, files that cannot be opened, random
 * bytes and lines longer than 64 KiB. The parser returns 0 even when lines are rejected, so bad
 * lines show up in the captured log and not in the result. That is why a LogCapture has to be in
 * place before the parse whose messages it counts.
 */
#include "engine/data/INIParser.h"
#include "engine/data/INIReader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/engine/data/ScopedWorkDir.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace std::string_literals;

struct ParseCase {
    // Also becomes the test's name suffix through the generator at the instantiation, so it must
    // be unique and made of letters and digits.
    const char* name;
    std::string input;
    // Section names as listed by the parser: a header repeated with keys appears again, and a
    // header without keys does not appear.
    IniSectionOrder order;
    // Keys that precede the first header, or follow a header with an empty name, are found under
    // the empty name, which is never in the order list.
    IniSectionMap sections;
    // Number of "Error in line: " messages expected, not a return code; the parse still returns 0
    // when this is above zero.
    int errorLines;
};

struct Document {
    ReturnCode result = 0;
    IniSectionOrder order;
    IniSectionMap sections;
};

// Parses with a fresh parser into empty containers. The file name only labels log messages here,
// and one test compares those messages literally.
Document parse(const std::string& text) {
    Document doc;
    INIParser parser;
    doc.result = parser.parseText("memory.ini", text, doc.sections, doc.order);
    return doc;
}

// Puts a CR before every LF, so "a\nb" becomes "a\r\nb". A last line without LF stays without one,
// which keeps the unterminated cases meaningful.
std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

const std::vector<ParseCase>& parseCases() {
    // Each row has to hold for LF and CRLF input alike, since the test runs both. A rejected
    // duplicate costs one error line and its continuation another: "k = 1", "k = 2", "  more"
    // expects 2 errors and keeps "1". An empty first value does not count as given, so "k ="
    // followed by "k = v" yields "v" without an error.
    static const std::vector<ParseCase> cases = {
        {"TwoEqualsSigns", "[S]\nkey = a = b\n", {"S"}, {{"S", {{"key", "a = b"}}}}, 0},
        {"EndOfLineComments", "[S]\nk = v ; note\nempty = ; only a note\n", {"S"},
         {{"S", {{"k", "v"}, {"empty", ""}}}}, 0},
        {"SectionNameTrimmedAndTextAfterBracketIgnored", "[  My Section  ] trailing\nk=v\n", {"My Section"},
         {{"My Section", {{"k", "v"}}}}, 0},
        {"ContinuationAcrossBlankAndCommentLines", "[S]\nk = first\n\n; note\n  second\nthird\n", {"S"},
         {{"S", {{"k", "first\nsecond\nthird"}}}}, 0},
        {"EmptyFirstValueThenContinuation", "[S]\nk =\n  second\n  third\n", {"S"},
         {{"S", {{"k", "second\nthird"}}}}, 0},
        {"EmptyValueGivenAgain", "[S]\nk =\nk = v\n", {"S"}, {{"S", {{"k", "v"}}}}, 0},
        {"RealDuplicateKeepsFirst", "[S]\nk = 1\nk = 2\n", {"S"}, {{"S", {{"k", "1"}}}}, 1},
        {"ContinuationOfRejectedDuplicateIsDropped", "[S]\nk = 1\nk = 2\n  more\n", {"S"}, {{"S", {{"k", "1"}}}},
         2},
        {"SectionWithoutKeysIsDroppedAndRepeatedHeaderListedTwice", "[A]\nx=1\n[B]\n[A]\ny=2\n", {"A", "A"},
         {{"A", {{"x", "1"}, {"y", "2"}}}}, 0},
        {"KeyRepeatedAcrossBlocksIsDuplicate", "[A]\nx=1\n[B]\n[A]\nx=2\n", {"A", "A"}, {{"A", {{"x", "1"}}}}, 1},
        {"TrailingEmptySectionDropped", "[A]\nx=1\n[B]\n", {"A"}, {{"A", {{"x", "1"}}}}, 0},
        {"EmptyFile", "", {}, {}, 0},
        {"OnlyCommentsAndBlanks", "; a\n\n   \t\n;b", {}, {}, 0},
        {"KeysBeforeFirstSectionAreUnlisted", "k=v\n[S]\na=b\n", {"S"}, {{"", {{"k", "v"}}}, {"S", {{"a", "b"}}}}, 0},
        {"ContinuationRightAfterHeaderIsError", "[S]\ncont\nk=v\n", {"S"}, {{"S", {{"k", "v"}}}}, 1},
        {"ContinuationBeforeAnySectionIsError", "k=v\ncont\n", {}, {{"", {{"k", "v"}}}}, 1},
        {"SectionLineWithoutBracketIsError", "[S]\na=1\n[T\nb=2\n", {"S"}, {{"S", {{"a", "1"}, {"b", "2"}}}}, 1},
        {"CommentCutsSectionHeader", "[a;b]\nk=v\n", {}, {{"", {{"k", "v"}}}}, 1},
        {"EmptySectionNameIsReportedAndNeverListed", "[A]\na=1\n[ ]\nb=2\n[C]\nc=3\n", {"A", "C"},
         {{"A", {{"a", "1"}}}, {"", {{"b", "2"}}}, {"C", {{"c", "3"}}}}, 1},
        {"LastLineWithoutNewline", "[S]\nk=v", {"S"}, {{"S", {{"k", "v"}}}}, 0},
        {"LoneCarriageReturnDoesNotEndLine", "[S]\nk = a\rb = c\n", {"S"}, {{"S", {{"k", "a\rb = c"}}}}, 0},
        {"TabsAndMixedWhitespaceTrimmed", "\t[S]\t\n\tk\t=\tv\t\f\n", {"S"}, {{"S", {{"k", "v"}}}}, 0},
        {"NamesAreCaseSensitive", "[S]\nKey=1\nkey=2\n[s]\nk=3\n", {"S", "s"},
         {{"S", {{"Key", "1"}, {"key", "2"}}}, {"s", {{"k", "3"}}}}, 0},
        {"NulBytesAreOrdinaryText", "[S]\nk = a\0b\nnext = 1\n"s, {"S"}, {{"S", {{"k", "a\0b"s}, {"next", "1"}}}}, 0},
        {"HighBytesAreNotWhitespace", "[S]\nk = \xA0v\xA0\n", {"S"}, {{"S", {{"k", "\xA0v\xA0"}}}}, 0},
        // Editors on Windows write a byte order mark first; only there it is skipped.
        {"ByteOrderMarkBeforeHeader", "\xEF\xBB\xBF[S]\nk=v\n", {"S"}, {{"S", {{"k", "v"}}}}, 0},
        {"ByteOrderMarkBeforeKeyLine", "\xEF\xBB\xBFk=v\n[S]\na=b\n", {"S"}, {{"", {{"k", "v"}}}, {"S", {{"a", "b"}}}}, 0},
        {"ByteOrderMarkElsewhereIsText", "[S]\nk=\xEF\xBB\xBFv\n", {"S"}, {{"S", {{"k", "\xEF\xBB\xBFv"}}}}, 0},
    };
    return cases;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ParseCase. Failures then show the case name.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParserCases : public ::testing::TestWithParam<ParseCase> {};

// Text in memory and the same text in a file on the disk (read in blocks)
// parse alike.
TEST_P(ParserCases, BuildsExpectedDocument) {
    const ParseCase& c = GetParam();
    tgtest::ScopedWorkDir dir;
    // Two line endings times two sources make four parses per row, all measured against the same
    // expected values.
    for (const std::string& input : {c.input, crlf(c.input)}) {
        for (const bool fromFile : {false, true}) {
            SCOPED_TRACE(fromFile ? "from a file" : "from memory");
            // Created inside the loop so that the count below covers a single parse; one capture
            // for all four would add their error lines together.
            tgtest::LogCapture log;
            Document doc;
            if (fromFile) {
                dir.write("case.ini", input);
                doc.result = INIParser().parseFile("case.ini", doc.sections, doc.order);
            } else {
                doc = parse(input);
            }
            // Holds for rows with rejected lines too: a bad line is logged and skipped without
            // failing the parse.
            EXPECT_EQ(doc.result, 0);
            EXPECT_EQ(doc.order, c.order);
            EXPECT_EQ(doc.sections, c.sections);
            EXPECT_EQ(log.count("Error in line: "), c.errorLines) << log.dump();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(INIParser, ParserCases, ::testing::ValuesIn(parseCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(INIParser, KeylessHeadersAreListedApartAndLeaveTheDocumentAlone) {
    const std::string text = "[Config]\n[A]\nx=1\n[B]\n; nothing\n[A]\ny=2\n[C]\n";
    Document plain = parse(text);
    Document withList;
    IniSectionOrder keyless;
    INIParser parser;
    // The optional last argument collects headers that have no keys. Passing it must not change
    // the other outputs, hence the comparison with the plain parse.
    withList.result = parser.parseText("memory.ini", text, withList.sections, withList.order, &keyless);
    EXPECT_EQ(withList.result, 0);
    EXPECT_EQ(withList.order, plain.order);
    EXPECT_EQ(withList.sections, plain.sections);
    EXPECT_EQ(withList.order, (IniSectionOrder{"A", "A"}));
    EXPECT_EQ(keyless, (IniSectionOrder{"Config", "B", "C"}));

    auto reader = INIReader::fromText("memory.ini", text);
    ASSERT_NE(reader, nullptr);
    // Declared covers both kinds of header, with keys (A) and without (Config, B, C).
    for (const char* name : {"Config", "A", "B", "C"}) EXPECT_TRUE(reader->sectionDeclared(name)) << name;
    EXPECT_FALSE(reader->sectionDeclared("D"));
    EXPECT_FALSE(reader->setSection(0, "Config"));  // declared, yet nothing to select
}

TEST(INIParser, DuplicateAndBadLinesAreLoggedWithTheRawLine) {
    tgtest::LogCapture log;
    parse("[S]\nk = 1\n  k = 2 ; again\r\n[broken\n");
    // Order and wording are compared exactly. A duplicate gives two messages, one with section and
    // key and one with the line. The raw line keeps its indentation, its comment and its own line
    // ending, and the log adds another LF, hence the double line ends.
    EXPECT_EQ(log.dump(),
              "!T! INIParser::parseFile: Opening file: memory.ini\n"
              "!E! INIParser::putValueToMap: Duplicated value: S / k\n"
              "!E! INIParser::processFile: Error in line:   k = 2 ; again\r\n\n"
              "!E! INIParser::processFile: Error in line: [broken\n\n"
              "!T! INIParser::parseFile: File closed: memory.ini\n");
}

TEST(INIParser, ReadsFilesAndReportsOpeningFailures) {
    tgtest::ScopedWorkDir dir;
    dir.write("good.ini", "[S]\r\nk = v\r\n");
    // A directory must fail like a missing file. On Linux a directory can be opened for reading
    // and only the read fails, so this is a separate case.
    std::filesystem::create_directory(dir.path() / "folder.ini");

    tgtest::LogCapture log;
    IniSectionMap sections;
    IniSectionOrder order;
    INIParser parser;
    EXPECT_EQ(parser.parseFile("good.ini", sections, order), 0);
    EXPECT_EQ(sections, (IniSectionMap{{"S", {{"k", "v"}}}}));
    EXPECT_EQ(log.dump(), "!T! INIParser::parseFile: Opening file: good.ini\n"
                          "!T! INIParser::parseFile: File closed: good.ini\n");

    for (const char* path : {"missing.ini", "folder.ini"}) {
        log.clear();
        IniSectionMap none;
        IniSectionOrder noOrder;
        EXPECT_EQ(INIParser().parseFile(path, none, noOrder), 6) << path;
        EXPECT_TRUE(none.empty());
        EXPECT_EQ(log.count(std::string("!E! INIParser::doParsing: File opening error. File: ") + path +
                            ", ReturnCode: 6"),
                  1)
            << log.dump();
        // The closing message is expected after a failed opening as well.
        EXPECT_EQ(log.count("File closed: "), 1);
    }
}

TEST(INIParser, GarbageBetweenValidLinesLosesNothingAroundIt) {
    // The fixed seed gives the same bytes on every run, so a failing round can be repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 50; ++round) {
        std::string garbage(1 + random() % 4000, '\0');
        for (char& c : garbage) {
            c = static_cast<char>(random() % 256);
            // An LF would split the garbage into several lines, and one of them could form a
            // header or key of its own. CR may stay because alone it does not end a line.
            if (c == '\n') c = '\0';
        }
        // Whether G gets listed depends on the random bytes forming a key line, so the checks look
        // only at A, B and the last entry of the order.
        const Document doc = parse("[A]\nk = v\n[G]\n" + garbage + "\n[B]\nm = n\n");
        ASSERT_EQ(doc.result, 0);
        ASSERT_EQ(doc.sections.at("A").at("k"), "v");
        ASSERT_EQ(doc.sections.at("B").at("m"), "n");
        ASSERT_EQ(doc.order.back(), "B");
    }
}

TEST(INIParser, VeryLongLinesAndValuesAreKeptWhole) {
    const std::string longValue(3 * 1024 * 1024, 'x');
    const std::string longKey(100000, 'k');
    // The second value is a continuation line: its indentation is dropped and it is joined to the
    // first with one LF. The text also ends without a newline.
    const Document doc = parse("[S]\n" + longKey + " = " + longValue + "\n  " + longValue);
    ASSERT_EQ(doc.sections.size(), 1u);
    EXPECT_EQ(doc.sections.at("S").at(longKey), longValue + "\n" + longValue);
}

// Files are read in blocks; lines cut by a block's end (short ones, ones
// longer than a block, a CR LF pair split in two, a last line without LF)
// must come out as from the same text parsed in memory.
TEST(INIParser, FilesParseAsTheirTextWhereverTheBlocksEnd) {
    // The inputs below are sized around this figure, so it has to match the block size used for
    // reading files; otherwise the special bytes no longer fall on a block's edge.
    constexpr size_t kBlock = 64 * 1024;
    const std::string big(3 * kBlock + 17, 'v');
    std::string crlfAtEdge = "[S]\n";
    // The header takes 4 bytes, "pad = " takes 6 and the filler 65536 - 4 - 7 = 65525, together
    // 65535. The CR is therefore byte 65536, and its LF opens the next block.
    crlfAtEdge += "pad = " + std::string(kBlock - crlfAtEdge.size() - 7, 'p') + "\r\n";  // CR last in the block
    crlfAtEdge += "after = 1\r\n";
    std::string manyLines;
    for (int i = 0; i < 20000; ++i) {
        // Every 500th line is a header, giving 40 sections. Where i is also a multiple of 7, as at
        // 0 and 3500, the continuation follows a header directly and is a rejected line, so both
        // ways of reading meet errors too.
        manyLines += i % 500 == 0 ? "[Section" + std::to_string(i) + "]\n" : "key" + std::to_string(i) + " = " + std::to_string(i * 7) + "\n";
        if (i % 7 == 0) manyLines += "   continued " + std::to_string(i) + "\n";
    }
    const std::string texts[] = {
        crlfAtEdge,
        "[S]\nlong = " + big + "\n  " + big + "\nnext = 2\n",
        "[S]\nk = " + std::string(kBlock - 8, 'x'),  // ends without LF right at the block's end
        crlf(manyLines) + "tail = no newline",
    };
    tgtest::ScopedWorkDir dir;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        dir.write("blocks.ini", text);
        Document fromFile;
        IniSectionOrder keyless, keylessFromText;
        fromFile.result = INIParser().parseFile("blocks.ini", fromFile.sections, fromFile.order, &keyless);
        Document fromText;
        fromText.result = INIParser().parseText("blocks.ini", text, fromText.sections, fromText.order, &keylessFromText);
        EXPECT_EQ(fromFile.result, 0);
        EXPECT_EQ(fromText.result, 0);
        // Two empty results would compare equal, so this makes sure that something was parsed.
        EXPECT_FALSE(fromFile.sections.empty());
        EXPECT_EQ(fromFile.order, fromText.order);
        EXPECT_EQ(fromFile.sections, fromText.sections);
        EXPECT_EQ(keyless, keylessFromText);
    }
}

}  // namespace
