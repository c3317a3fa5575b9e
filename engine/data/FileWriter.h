#pragma once
// Writes one data file: sections in the order they were added, each one's
// keys sorted byte-wise as "key = value", a blank line after each section.
// Use: openFile, addSection / addValue, saveFile (1), closeFile.
// The file is replaced whole or not at all: each save writes everything
// saved so far into a temporary file of its own beside it and renames that
// over the file (see platform::FileReplacement: links are followed, a
// read-only file is left alone). A save that fails leaves the old file as
// it was, and its one log line says why.
#include <memory>
#include <string>

#include "engine/core/FileReplacement.h"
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
    // folder if missing and prepares the file there for writing: opens its
    // temporary file. A mode with "a" keeps the file's present contents in
    // front of what is saved. 0, or 6 when the file cannot be written
    // (logged with the cause; a later saveFile then fails quietly).
    ReturnCode getFileForWriting(const std::string& relativeDirectory, const std::string& fileName,
                                 const char* mode);
    // getFileForWriting with mode "w": the file is truncated or created.
    ReturnCode openFile(const std::string& relativeDirectory, const std::string& fileName);
    // openFile for a file at a path of its own (relative to the current
    // folder, or absolute) instead of below the program's folder.
    ReturnCode openFileAt(const std::string& path);

    void addSection(const std::string& name);
    // Stores value under the current section and key, replacing an earlier one.
    void addValue(const std::string& value, const std::string& key);

    // Appends the document to what earlier saves wrote and puts the result
    // in place of the file; with clearAfter 1 the values are dropped
    // afterwards (the section order stays). 6 (logged) without an open
    // file, or when writing or replacing fails; the file then stays as it
    // was.
    virtual ReturnCode saveFile(int clearAfter);
    // Forgets the file's name and the document; the file keeps what the
    // last successful save put there.
    void closeFile();

    // The text saveFile writes.
    std::string buildText() const;
    const std::string& getFileName() const { return fileName_; }

private:
    ReturnCode prepare(const std::string& path, const std::string& fileName, const char* mode);

    // The temporary file while it is open for the next save.
    platform::FileReplacement replacement_;
    bool opened_ = false;
    // The open failed and said so already.
    bool openFailed_ = false;
    std::string fileName_;
    std::string path_;
    // What the file holds after the saves so far.
    std::string saved_;
    IniSectionMap sections_;
    IniSectionOrder sectionOrder_;
    std::string currentSection_;
};
