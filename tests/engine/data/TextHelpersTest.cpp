/*
 * Runs the whitespace trimming helpers and INIReader's list splitting over tables of inputs and
 * expected results. The one-sided trims that change a string are compared with the table, while
 * the view forms are compared with each other. Splitting is checked both as copied strings and as
 * views into the text, against the same expected pieces.
 */
#include "engine/data/TextHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/data/INIReader.h"

namespace {

TEST(TextHelpers, TrimmingRemovesOnlyAsciiWhitespace) {
    struct Case {
        std::string input, left, right;
    };
    // The zero-byte row gives its length of 3 explicitly, because a std::string built from the
    // bare literal would end at the first zero and be empty.
    const Case cases[] = {
        {"", "", ""},
        {" \t\n\v\f\r", "", ""},
        {"  a b  ", "a b  ", "  a b"},
        {"\r\nvalue\r\n", "value\r\n", "\r\nvalue"},
        {"\xA0x\xA0", "\xA0x\xA0", "\xA0x\xA0"},  // bytes above 127 are text
        {std::string("\0x\0", 3), std::string("\0x\0", 3), std::string("\0x\0", 3)},
    };
    for (const Case& c : cases) {
        std::string left = c.input, right = c.input;
        trimLeft(left);
        trimRight(right);
        EXPECT_EQ(left, c.left) << '"' << c.input << '"';
        EXPECT_EQ(right, c.right) << '"' << c.input << '"';
        EXPECT_EQ(trimView(c.input), trimRightView(trimLeftView(c.input)));
    }
}

TEST(TextHelpers, SplitStringFollowsListSyntax) {
    struct Case {
        std::string text;
        char separator;
        std::vector<std::string> pieces;
    };
    // A separator at the very end closes the last piece without opening another, so "a,b," gives
    // two pieces and "," gives one empty piece. Leading and doubled separators do produce empty
    // pieces.
    const Case cases[] = {
        {"", ',', {}},
        {"a", ',', {"a"}},
        {" a , b ,c ", ',', {"a", "b", "c"}},
        {"a,b,", ',', {"a", "b"}},
        {"a,,b", ',', {"a", "", "b"}},
        {",a", ',', {"", "a"}},
        {",", ',', {""}},
        {"1 2  3 4", ' ', {"1", "2", "", "3", "4"}},
        {"255 0 0 255", ' ', {"255", "0", "0", "255"}},
    };
    for (const Case& c : cases) {
        // The entry already present shows that splitString appends to the vector instead of
        // clearing it.
        std::vector<std::string> out{"kept"};
        INIReader::splitString(c.text, out, c.separator);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, expected) << '"' << c.text << '"';

        // The in-place split gives the same pieces, as many as fit, and
        // counts them all.
        for (size_t room : {size_t{0}, size_t{1}, size_t{2}, size_t{4}}) {
            std::string_view views[4];
            // For "1 2  3 4" with room 2 the count is still 5, but only the first two views are
            // filled in and compared.
            const size_t count = INIReader::splitViews(c.text, c.separator, views, room);
            EXPECT_EQ(count, c.pieces.size()) << '"' << c.text << '"';
            for (size_t i = 0; i < std::min(room, count); ++i) EXPECT_EQ(views[i], c.pieces[i]) << '"' << c.text << '"' << " piece " << i;
        }
    }
}

}  // namespace
