/*
 * Pins down the string class znCharStr: how much text it keeps, how it compares, and that copies
 * are independent. The tests build objects from C strings and look at them through length(),
 * c_str() and the operators. Two rules run through them: at most 99 characters are readable, and
 * an empty string hands out a null pointer from c_str().
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/znCharStr.h"
#include "tests/support/LogCapture.h"

TEST(znCharStr, StorageAndTruncation) {
    struct Case {
        size_t inputLength;
        uint16_t length;
        size_t readable;
        int errors;
    };
    // Up to 99 characters length and text agree. From 100 on length() stays at 100 while c_str()
    // gives 99 characters and one error is logged; an input of 150 behaves the same.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{1, 1, 1, 0}, Case{99, 99, 99, 0}, Case{100, 100, 99, 1}, Case{150, 100, 99, 1}}) {
        tgtest::LogCapture capture;
        std::string text;
        // Cycling through the alphabet makes positions differ, so the comparison shows that the
        // front of the text was kept.
        for (size_t i = 0; i < c.inputLength; ++i) text += static_cast<char>('a' + i % 26);
        znCharStr s(text.c_str());
        EXPECT_EQ(s.length(), c.length) << c.inputLength;
        // Needs its own branch, because building a std::string from a null pointer is undefined.
        if (c.readable == 0) {
            EXPECT_EQ(s.c_str(), nullptr);
        } else {
            EXPECT_EQ(std::string(s.c_str()), text.substr(0, c.readable));
        }
        EXPECT_EQ(capture.count("!E! znCharStr::copy: Incoming char+ string was longer than 100 chars, it got truncated: " +
                                text.substr(0, 99)),
                  c.errors);
        // Counts whatever was logged, so a message other than the truncation one fails here too.
        EXPECT_EQ(static_cast<int>(capture.lines().size()), c.errors);
    }
}

TEST(znCharStr, Ordering) {
    struct Case {
        const char* a;
        const char* b;
        bool less;
    };
    // A prefix sorts before the longer text and capitals before small letters. The byte 0x80 sorts
    // before "A", as a signed char would (-128 against 65). Equal texts are not less than each
    // other.
    const Case cases[] = {
        {"Menu", "MenuButton", true},   {"MenuButton", "Menu", false}, {"Z", "a", true},
        {"a", "Z", false},              {"\x80", "A", true},           {"A", "\x80", false},
        {"abc", "abc", false},          {"", "a", true},               {"", "", false},
        {"SendString", "CloseScene", false},
    };
    for (const Case& c : cases) EXPECT_EQ(znCharStr(c.a) < znCharStr(c.b), c.less) << c.a << " < " << c.b;
}

TEST(znCharStr, EqualityAndCopies) {
    EXPECT_EQ(znCharStr("abc"), znCharStr("abc"));
    EXPECT_NE(znCharStr("abc"), znCharStr("abd"));
    EXPECT_NE(znCharStr("abc"), znCharStr("ab"));
    EXPECT_EQ(znCharStr(""), znCharStr());
    znCharStr original("Sound");
    znCharStr copy(original);
    EXPECT_NE(copy.c_str(), original.c_str());  // own array
    original = "Other";
    EXPECT_STREQ(copy.c_str(), "Sound");
    const znCharStr& same = copy;  // through a reference: a plain "copy = copy" is flagged by clang
    copy = same;                   // self-assignment keeps the value
    EXPECT_STREQ(copy.c_str(), "Sound");
    // The source pointer leads into the object's own array, so the assignment must not clear or
    // release that array before reading from it.
    copy = copy.c_str();  // from its own text, too
    EXPECT_STREQ(copy.c_str(), "Sound");
    EXPECT_EQ(copy.length(), 5);
    // Source and target overlap here: the text starts two characters in, so "Sound" has to become
    // "und".
    copy = copy.c_str() + 2;  // a tail of its own text
    EXPECT_STREQ(copy.c_str(), "und");
    const std::string longText(150, 'x');
    znCharStr full(longText.c_str());
    // The stored 99 characters fit, so assigning them back must not shorten the text further.
    full = full.c_str();
    EXPECT_EQ(std::string(full.c_str()), std::string(99, 'x'));
    znCharStr empty;
    // Assigning an empty object drops the old text and brings back the null pointer and length 0.
    copy = empty;
    EXPECT_EQ(copy.c_str(), nullptr);
    EXPECT_EQ(copy.length(), 0);
}
