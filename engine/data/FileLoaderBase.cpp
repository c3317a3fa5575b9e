/*
 * Holds the steps that data file loaders share while working through one file. openReader sets up
 * the reader, loadFileList takes names from it and hands each to a target loader, and the section
 * helpers take names such as "child@ancestor" apart. The switch for going on after a failed entry
 * applies to all loaders at once.
 */
#include "engine/data/FileLoaderBase.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/data/TextHelpers.h"

namespace {
constexpr const char kCommandPrefix[] = "command:";
// sizeof counts the closing zero, hence the minus one: 8 for "command:".
constexpr size_t kCommandPrefixLength = sizeof(kCommandPrefix) - 1;
bool listsGoOnAfterFailure = false;

// Cuts by length without comparing, so the name must begin with the prefix. The view points into
// sectionName; callers copy it into a string before returning.
std::string_view afterCommandPrefix(const std::string& sectionName) {
    const std::string_view name(sectionName);
    return name.size() > kCommandPrefixLength ? name.substr(kCommandPrefixLength) : std::string_view();
}
}  // namespace

FileLoaderBase::~FileLoaderBase() = default;

ReturnCode FileLoaderBase::openReader(const std::string& fileName, int loadOnce) {
    reader.reset();
    reader = std::make_unique<INIReader>(fileName, loadOnce);
    reader->setKind(fileKind());
    return reader->getStatus();
}

ReturnCode FileLoaderBase::loadFileList(const std::string& key, FileLoaderBase& target) {
    if (!reader) {
        logMessage(LOG_ERROR, "FileLoaderBase::loadFileList", "Requested reader object is NULL.");
        return rc::OK;
    }
    if (reader->selectedSectionValid() != 0) return rc::OK;
    // The names are copied out, so the loop no longer needs the reader, even if target is this
    // loader and replaces it.
    std::vector<std::string> fileNames;
    if (reader->getStringList(key, fileNames, 0, ',') != 0) return rc::OK;
    ReturnCode failed = rc::OK;
    for (const std::string& fileName : fileNames) {
        const ReturnCode result = target.processFile(fileName);
        if (result != 0) {
            logMessage(LOG_ERROR, "FileLoaderBase::loadFileList", "Something wrong, loading interrupted. File: %s",
                       fileName.c_str());
            if (!listsGoOnAfterFailure) return result;
            // The first failure is the one returned; later ones are only logged.
            if (failed == rc::OK) failed = result;
        }
    }
    return failed;
}

void FileLoaderBase::setListsGoOnAfterFailure(bool goOn) { listsGoOnAfterFailure = goOn; }

void FileLoaderBase::splitAncestorName() {
    const size_t at = sectionName.find('@');
    if (at == std::string::npos) {
        ancestorName.clear();
        return;
    }
    // Taken before the name is cut, or the text would be lost. "Door@Base@Old" gives "Door" and
    // "Base@Old".
    ancestorName = sectionName.substr(at + 1);
    sectionName.resize(at);
}

std::string FileLoaderBase::getCommandName(const std::string& sectionName) {
    const std::string_view rest = afterCommandPrefix(sectionName);
    // Without a space, find gives npos and substr takes the whole rest.
    return std::string(trimLeftView(rest.substr(0, rest.find(' '))));
}

std::string FileLoaderBase::getCommandArgument(const std::string& sectionName) {
    // Trimmed first so that trailing blanks stay out of the argument: "command:Wait 20 " gives
    // "20".
    const std::string_view rest = trimRightView(afterCommandPrefix(sectionName));
    const size_t space = rest.find(' ');
    if (space == std::string_view::npos) return {};
    return std::string(trimLeftView(rest.substr(space)));
}

bool FileLoaderBase::isCommandSection(const std::string& sectionName) {
    return sectionName.find(kCommandPrefix) != std::string::npos;
}
