#pragma once
// What every data file loader shares: the reader of the file being processed,
// file lists that chain one loader into another, the "child@ancestor"
// section notation and "command:" sections.
//
// A loader's processFile follows one shape: openReader (name, load once);
// status 10 (already loaded) returns 0 without work, any other non-zero
// status is returned; then the loader's own work; then the reader is dropped.
#include <memory>
#include <string>

#include "engine/core/ReturnCode.h"
#include "engine/data/INIReader.h"

class FileLoaderBase {
public:
    FileLoaderBase() = default;
    virtual ~FileLoaderBase();
    FileLoaderBase(const FileLoaderBase&) = delete;
    FileLoaderBase& operator=(const FileLoaderBase&) = delete;

    virtual ReturnCode processFile(const std::string& fileName) = 0;
    // The kind of data file this loader reads ("objects", "sprites", ...),
    // as the key registry (DataKeys.h) names it; empty for none of them.
    virtual const char* fileKind() const { return ""; }
    // Reads the comma-separated file names under key in the selected section
    // and lets target process each in order; stops at the first failure.
    // An invalid selection or an absent key loads nothing and returns 0.
    virtual ReturnCode loadFileList(const std::string& key, FileLoaderBase& target);
    // A data check tells a failed entry once, at the list; the files after
    // it are then loaded all the same, so that what they define is there
    // (its users are not told as further mistakes) and their own mistakes
    // are found in the same run. The failure is still logged and returned.
    static void setListsGoOnAfterFailure(bool goOn);

    // "command:Name argument": the text after "command:" up to its first
    // space, left-trimmed (empty when a space follows "command:" at once).
    static std::string getCommandName(const std::string& sectionName);
    // The text after the command name, trimmed; empty when there is none.
    static std::string getCommandArgument(const std::string& sectionName);
    static bool isCommandSection(const std::string& sectionName);

    const std::string& getSectionName() const { return sectionName; }
    const std::string& getAncestorName() const { return ancestorName; }

protected:
    // Replaces the reader held so far with a new one and returns its status.
    ReturnCode openReader(const std::string& fileName, int loadOnce);
    void deleteReader() { reader.reset(); }
    // "child@ancestor" in sectionName: sectionName becomes the text before the
    // first '@', ancestorName the text after it (neither trimmed). Without
    // '@', ancestorName is cleared so no earlier section's ancestor lingers.
    void splitAncestorName();

    std::unique_ptr<INIReader> reader;
    std::string ancestorName;
    std::string sectionName;
};
