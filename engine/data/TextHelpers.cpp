/*
 * The view functions find the bounds without copying, and the in-place versions use them to learn
 * how much to cut.
 */
#include "engine/data/TextHelpers.h"

std::string_view trimLeftView(std::string_view text) {
    size_t start = 0;
    while (start < text.size() && isIniWhitespace(text[start])) ++start;
    return text.substr(start);
}

std::string_view trimRightView(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && isIniWhitespace(text[end - 1])) --end;
    return text.substr(0, end);
}

std::string_view trimView(std::string_view text) { return trimRightView(trimLeftView(text)); }

void trimLeft(std::string& text) {
    // For "  ab " the view holds 3 of 5 characters, so 2 are erased.
    const size_t removed = text.size() - trimLeftView(text).size();
    text.erase(0, removed);
}

void trimRight(std::string& text) { text.resize(trimRightView(text).size()); }
