/*
 * Gathers sections and values in memory and writes them as one text that replaces the file.
 * Opening goes through prepare, which resets the writer and begins the replacement; addSection and
 * addValue then fill the document, and saveFile puts buildText() behind saved_ and commits the
 * whole. saved_ carries the text from one save to the next, so a later save extends the file
 * although it is written anew.
 */
#include "engine/data/FileWriter.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

FileWriter::~FileWriter() = default;

ReturnCode FileWriter::getFileForWriting(const std::string& relativeDirectory, const std::string& fileName,
                                         const char* mode) {
    std::string directory;
    createDirectoryInBasePath(relativeDirectory, directory);
    // No separator is added here, so the directory text must already end in one.
    return prepare(directory + fileName, fileName, mode);
}

ReturnCode FileWriter::openFileAt(const std::string& path) {
    return prepare(path, std::filesystem::path(path).filename().string(), "w");
}

ReturnCode FileWriter::prepare(const std::string& path, const std::string& fileName, const char* mode) {
    // Must come first, as it clears the names and saved_, which are filled below.
    closeFile();
    fileName_ = fileName;
    path_ = path;
    std::error_code ec;
    const bool appending = mode && std::strchr(mode, 'a') != nullptr;
    if (appending && std::filesystem::is_regular_file(path_, ec)) {
        FileHandle old(path_, "rb");
        // The replacement is written whole, so the old text has to be carried along in saved_; the
        // mode alone would not keep it.
        if (old.readAll() == 0) saved_.assign(old.getData(), static_cast<size_t>(old.getSize()));
    }
    std::string why;
    if (!replacement_.begin(path_, why)) {
        logMessage(LOG_ERROR, "FileWriter::getFileForWriting", "Can't save file: %s (%s); the file is left as it was",
                   path_.c_str(), why.c_str());
        openFailed_ = true;
        return rc::FILE_NOT_OPENED;
    }
    opened_ = true;
    return rc::OK;
}
ReturnCode FileWriter::openFile(const std::string& relativeDirectory, const std::string& fileName) {
    return getFileForWriting(relativeDirectory, fileName, "w");
}

// Call this before addValue: buildText walks sectionOrder_, so values under a name missing there
// are not written.
void FileWriter::addSection(const std::string& name) {
    currentSection_ = name;
    sectionOrder_.push_back(name);
}

void FileWriter::addValue(const std::string& value, const std::string& key) {
    // The line end is stored with the value, as buildText adds none after it.
    sections_[currentSection_][key] = value + "\n";
}

std::string FileWriter::buildText() const {
    std::string text;
    for (const std::string& name : sectionOrder_) {
        const auto section = sections_.find(name);
        // After saveFile(1) the names stay but their values are gone. Save A, add B and save
        // again: the new part holds B alone, behind the saved A.
        if (section == sections_.end()) continue;
        text += '[';
        text += name;
        text += "]\n";
        for (const auto& [key, value] : section->second) {
            text += key;
            text += " = ";
            text += value;
        }
        text += '\n';
    }
    return text;
}

ReturnCode FileWriter::saveFile(int clearAfter) {
    if (!opened_) {
        if (!openFailed_) logMessage(LOG_ERROR, "FileWriter::saveFile", "File to save not set: %s", fileName_.c_str());
        return rc::FILE_NOT_OPENED;
    }
    const std::string text = saved_ + buildText();
    std::string why;
    // The first save writes into the file prepared when opening; later
    // ones prepare a new one.
    const bool saved = (replacement_.active() || replacement_.begin(path_, why)) && replacement_.commit(text, why);
    if (!saved) {
        logMessage(LOG_ERROR, "FileWriter::saveFile", "Couldn't write file: %s (%s; the old file is kept)", path_.c_str(),
                   why.c_str());
        return rc::FILE_NOT_OPENED;
    }
    // Set only after a successful commit, so a failed save leaves text and values for another try.
    // Values not cleared below are written again by the next save, behind this text.
    saved_ = text;
    if (clearAfter == 1) sections_.clear();
    return rc::OK;
}

// Also runs on a writer that has opened nothing yet, since prepare calls it at the start of each
// open.
void FileWriter::closeFile() {
    // A file opened but never saved stays as it was.
    replacement_.abandon();
    opened_ = false;
    openFailed_ = false;
    fileName_.clear();
    path_.clear();
    saved_.clear();
    sections_.clear();
    sectionOrder_.clear();
}
