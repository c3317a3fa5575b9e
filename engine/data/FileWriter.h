#pragma once
// Writes one data file: sections in the order they were added, each one's
// keys sorted byte-wise as "key = value", a blank line after each section.
// Use: openFile, addSection / addValue, saveFile (1), closeFile.
#include <memory>
#include <string>

#include "engine/core/ReturnCode.h"
#include "engine/data/FileHandle.h"
#include "engine/data/IniDocument.h"

class FileWriter {
public:
    FileWriter() = default;
    virtual ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Drops everything held, creates relativeDirectory below the program's
    // folder if missing and opens the file there with mode. 0 or 6 (logged).
    ReturnCode getFileForWriting(const std::string& relativeDirectory, const std::string& fileName,
                                 const char* mode);
    // getFileForWriting with mode "w": the file is truncated or created.
    ReturnCode openFile(const std::string& relativeDirectory, const std::string& fileName);

    void addSection(const std::string& name);
    // Stores value under the current section and key, replacing an earlier one.
    void addValue(const std::string& value, const std::string& key);

    // Writes the document in one block; with clearAfter 1 the values are
    // dropped afterwards (the section order stays). 6 (logged) without an
    // open file or when the write does not complete.
    virtual ReturnCode saveFile(int clearAfter);
    // Closes the file and forgets its name and the document.
    void closeFile();

    // The text saveFile writes.
    std::string buildText() const;
    const std::string& getFileName() const { return fileName_; }

private:
    std::unique_ptr<FileHandle> file_;
    std::string fileName_;
    std::string path_;
    IniSectionMap sections_;
    IniSectionOrder sectionOrder_;
    std::string currentSection_;
};
