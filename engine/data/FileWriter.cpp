#include "engine/data/FileWriter.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"

FileWriter::~FileWriter() { dropTemporaryFile(); }

ReturnCode FileWriter::getFileForWriting(const std::string& relativeDirectory, const std::string& fileName,
                                         const char* mode) {
    std::string directory;
    createDirectoryInBasePath(relativeDirectory, directory);
    return prepare(directory + fileName, fileName, mode);
}

ReturnCode FileWriter::openFileAt(const std::string& path) {
    return prepare(path, std::filesystem::path(path).filename().string(), "w");
}

ReturnCode FileWriter::prepare(const std::string& path, const std::string& fileName, const char* mode) {
    closeFile();
    fileName_ = fileName;
    path_ = path;
    temporaryPath_ = path_ + ".tmp";
    std::error_code ec;
    const bool appending = mode && std::strchr(mode, 'a') != nullptr;
    if (appending && std::filesystem::is_regular_file(path_, ec)) {
        FileHandle old(path_, "rb");
        if (old.readAll() == 0) saved_.assign(old.getData(), static_cast<size_t>(old.getSize()));
    }
    // A folder of that name could never be replaced by the file.
    if (std::filesystem::is_directory(path_, ec)) {
        file_.reset();
    } else {
        file_ = std::make_unique<FileHandle>(temporaryPath_, "wb");
    }
    const ReturnCode error = file_ ? file_->getError() : rc::FILE_NOT_OPENED;
    if (error != 0) {
        logMessage(LOG_ERROR, "FileWriter::getFileForWriting", "Can't save file: %s, error code: %d", path_.c_str(),
                   error);
        dropTemporaryFile();
        return error;
    }
    opened_ = true;
    return rc::OK;
}

ReturnCode FileWriter::openFile(const std::string& relativeDirectory, const std::string& fileName) {
    return getFileForWriting(relativeDirectory, fileName, "w");
}

void FileWriter::addSection(const std::string& name) {
    currentSection_ = name;
    sectionOrder_.push_back(name);
}

void FileWriter::addValue(const std::string& value, const std::string& key) {
    sections_[currentSection_][key] = value + "\n";
}

std::string FileWriter::buildText() const {
    std::string text;
    for (const std::string& name : sectionOrder_) {
        const auto section = sections_.find(name);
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
        logMessage(LOG_ERROR, "FileWriter::saveFile", "File to save not set: %s", fileName_.c_str());
        return rc::FILE_NOT_OPENED;
    }
    // The first save writes into the file opened beforehand; later ones
    // start a new temporary file.
    if (!file_) file_ = std::make_unique<FileHandle>(temporaryPath_, "wb");
    const std::string text = saved_ + buildText();
    const bool written = file_->getError() == 0 && file_->writeText(text);
    // Buffered data is written when the file closes: that can fail as well.
    const bool closed = file_->close();
    file_.reset();
    if (!written || !closed) {
        dropTemporaryFile();
        logMessage(LOG_ERROR, "FileWriter::saveFile", "Couldn't write file: %s (the old file is kept)", path_.c_str());
        return rc::FILE_NOT_OPENED;
    }
    if (!platform::replaceFile(temporaryPath_, path_)) {
        dropTemporaryFile();
        logMessage(LOG_ERROR, "FileWriter::saveFile", "Couldn't replace file: %s (the old file is kept)", path_.c_str());
        return rc::FILE_NOT_OPENED;
    }
    saved_ = text;
    if (clearAfter == 1) sections_.clear();
    return rc::OK;
}

void FileWriter::dropTemporaryFile() {
    file_.reset();
    if (temporaryPath_.empty()) return;
    std::error_code ec;
    std::filesystem::remove(temporaryPath_, ec);
}

void FileWriter::closeFile() {
    // A file opened but never saved stays as it was.
    dropTemporaryFile();
    opened_ = false;
    fileName_.clear();
    path_.clear();
    temporaryPath_.clear();
    saved_.clear();
    sections_.clear();
    sectionOrder_.clear();
}
