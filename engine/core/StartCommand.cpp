#include "engine/core/StartCommand.h"

#include <cctype>
#include <vector>

namespace {

std::string lowered(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trimmedBlanks(std::string s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(s.begin());
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

// The first `count` blank-separated words and where the rest begins.
std::vector<std::string> leadingWords(const std::string& text, size_t count, size_t& restAt) {
    std::vector<std::string> words;
    size_t at = 0;
    while (words.size() < count) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
        if (at == text.size()) break;
        const size_t start = at;
        while (at < text.size() && text[at] != ' ' && text[at] != '\t') ++at;
        words.push_back(text.substr(start, at - start));
    }
    restAt = at;
    return words;
}

}  // namespace

StartCommand parseStartCommand(const std::string& commandLine) {
    StartCommand command;
    size_t restAt = 0;
    const std::vector<std::string> words = leadingWords(commandLine, 3, restAt);
    if (words.size() < 3 || lowered(words[0]) != "cmd" || lowered(words[1]) != "/c" || lowered(words[2]) != "start")
        return command;
    command.viaStart = true;
    std::string target = trimmedBlanks(commandLine.substr(restAt));
    for (const char* viewer : {"notepad", "notepad.exe"}) {
        const std::string prefix = viewer;
        const std::string head = lowered(target.substr(0, prefix.size() + 1));
        if (head == prefix || head == prefix + ' ' || head == prefix + '\t') {
            target = trimmedBlanks(target.substr(prefix.size()));
            command.viewOnly = true;
            break;
        }
    }
    for (char& c : target)
        if (c == '\\') c = '/';
    command.target = target;
    return command;
}
