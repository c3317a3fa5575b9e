#pragma once
// Whitespace trimming shared by all data reading. Only the ASCII whitespace
// bytes (space, tab, LF, VT, FF, CR) count; every other byte, including those
// above 127, is text.
#include <string>
#include <string_view>

constexpr bool isIniWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void trimLeft(std::string& text);
void trimRight(std::string& text);

std::string_view trimLeftView(std::string_view text);
std::string_view trimRightView(std::string_view text);
std::string_view trimView(std::string_view text);
