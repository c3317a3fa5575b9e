/*
 * Checks the parser's sorted section and key tables against a simple model, and their use as maps.
 * The random test writes file text line by line and feeds each line to the model as well, then
 * walks both results side by side, so content and order must agree. Two further tests cover
 * parsing into a document that already has content, and lookups and inserts made directly on the
 * tables.
 */
#include "engine/data/IniDocument.h"
#include "engine/data/INIParser.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "tests/support/LogCapture.h"

namespace {

using ModelDocument = std::map<std::string, std::map<std::string, std::string>>;

// The document rules written plainly over a tree of maps: what the parser's
// own tables and sorting must reproduce.
struct Model {
    ModelDocument document;
    std::string section;
    std::string key;
    // Points into the map at the value that continuation lines extend, or is null when they are to
    // be dropped. Inserting into a std::map does not move its entries, so the pointer stays valid
    // as keys are added.
    std::string* value = nullptr;
    bool continuationAllowed = false;

    // The section is not added to the document here, so one that never gets a key does not appear
    // in it.
    void header(const std::string& name) {
        section = name;
        value = nullptr;
        continuationAllowed = false;
    }
    void keyLine(const std::string& k, const std::string& v) {
        key = k;
        value = nullptr;
        std::string& stored = document[section][k];
        // The first non-empty value wins. After "k = v1" a later "k = v2" is ignored, and its
        // continuation lines too because value stays null; after "k = " the later line fills the
        // key.
        if (stored.empty()) {
            value = &stored;
            stored += v;
        }
        continuationAllowed = true;
    }
    void continuation(const std::string& text) {
        // Keys before the first header have an empty section name, so their continuation lines are
        // dropped.
        if (!continuationAllowed || section.empty() || key.empty() || !value) return;
        // No newline is put before the first text: "k = " followed by "more3" gives "more3", while
        // "v1" followed by it gives "v1" and "more3" on two lines.
        if (!value->empty()) *value += '\n';
        *value += text;
    }
};

// Names that share long beginnings, differ only past eight bytes or by
// length, and carry bytes above 127, so the sort's shortcut on the first
// bytes must fall back to whole names and order bytes unsigned.
std::string nameFrom(std::mt19937& random, const char* stem, int spread) {
    static const char* const tails[] = {"", "_a", "\xC3\xA9", "x", "_b", " z"};
    const int number = static_cast<int>(random() % static_cast<unsigned>(spread));
    return stem + std::to_string(number) + tails[random() % 6];
}

TEST(IniDocument, ParsedDocumentMatchesPlainModelOverRandomFiles) {
    // The fixed seed produces the same files on every run, so a failing round can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 40; ++round) {
        Model model;
        std::string text;
        const int lines = 200 + static_cast<int>(random() % 3000);
        // One section gathers many keys and is returned to again and again:
        // its table is kept between visits.
        const std::string big = "Big";
        for (int i = 0; i < lines; ++i) {
            // Out of 100 draws, about 8 give a header, 72 a key line and 20 a continuation line.
            const unsigned pick = random() % 100;
            if (pick < 8) {
                const std::string name =
                    random() % 3 == 0 ? big : nameFrom(random, random() % 2 ? "Section_000" : "S", 40);
                text += "[" + name + "]\n";
                model.header(name);
            } else if (pick < 80) {
                // Big draws from 400 numbers with six tails, up to 2400 names, so its table grows
                // large; the other sections draw from 30 numbers and repeat keys often.
                const std::string key = model.section == big ? nameFrom(random, "position_", 400)
                                                              : nameFrom(random, random() % 2 ? "k" : "name_", 30);
                // One value in five is empty, so that later lines fill it. The others carry their
                // line's number, which shows in a mismatch which line won.
                const std::string value = random() % 5 == 0 ? "" : "v" + std::to_string(i);
                text += key + " = " + value + "\n";
                model.keyLine(key, value);
            } else {
                const std::string more = "more" + std::to_string(i);
                text += "  " + more + "\n";
                model.continuation(more);
            }
        }
        tgtest::LogCapture quiet;
        IniSectionMap sections;
        IniSectionOrder order;
        ASSERT_EQ(INIParser().parseText("model.ini", text, sections, order), 0);

        // Sizes are asserted before walking, here and for the keys, so the model's iterator cannot
        // run past its end.
        ASSERT_EQ(sections.size(), model.document.size()) << "round " << round;
        auto expected = model.document.begin();
        for (const auto& [name, keys] : sections) {
            // std::map orders std::string keys by unsigned bytes, so matching names step by step
            // checks the parser's sorting as well as its content.
            ASSERT_EQ(name, expected->first) << "round " << round;
            ASSERT_EQ(keys.size(), expected->second.size()) << name;
            auto expectedKey = expected->second.begin();
            for (const auto& [key, value] : keys) {
                EXPECT_EQ(key, expectedKey->first) << name;
                EXPECT_EQ(value, expectedKey->second) << name << " / " << key;
                ++expectedKey;
            }
            ++expected;
        }
    }
}

TEST(IniDocument, DocumentHandedInWithContentKeepsIt) {
    IniSectionMap sections = {{"A", {{"x", "1"}, {"empty", ""}}}};
    IniSectionOrder order;
    tgtest::LogCapture log;
    ASSERT_EQ(INIParser().parseText("more.ini", "[A]\nx = 2\nempty = filled\ny = 3\n[B]\nz = 4\n", sections, order),
              0);
    // Existing content counts as coming first: x keeps 1 and its second value is logged as
    // duplicate, while the empty key is filled without a message.
    EXPECT_EQ(sections, (IniSectionMap{{"A", {{"empty", "filled"}, {"x", "1"}, {"y", "3"}}}, {"B", {{"z", "4"}}}}));
    EXPECT_EQ(log.count("Duplicated value"), 1);
}

TEST(IniDocument, MapLookupsAndInsertsKeepByteOrder) {
    IniSection section = {{"b", "2"}, {"a", "1"}, {"b", "ignored"}, {"\xC3\xA9", "high"}, {"B", "upper"}};
    std::vector<std::string> names;
    for (const auto& entry : section) names.push_back(entry.first);
    // Order goes by unsigned byte, so upper case comes before lower case and the byte 0xC3 comes
    // last.
    EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "b", "\xC3\xA9"}));
    EXPECT_EQ(section.at("b"), "2");  // a repeated name keeps its first value

    // Indexing with a new name inserts it at its sorted position, between a and b; with a known
    // name it overwrites, unlike a repeat in the initializer list.
    section["ab"] = "between";
    section["a"] = "changed";
    names.clear();
    for (const auto& entry : section) names.push_back(entry.first);
    EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "ab", "b", "\xC3\xA9"}));
    EXPECT_EQ(section.at("a"), "changed");

    EXPECT_EQ(section.count(std::string_view("ab")), 1u);
    EXPECT_EQ(section.find("zz"), section.end());
    // An absent name reads as an empty value instead of failing.
    EXPECT_EQ(section.at("zz"), "");
    const IniSectionMap document = {{"S", section}};
    // The same holds one level up: an absent section reads as an empty one, even through a const
    // document.
    EXPECT_TRUE(document.at("none").empty());
    EXPECT_NE(document, IniSectionMap{});
}

}  // namespace
