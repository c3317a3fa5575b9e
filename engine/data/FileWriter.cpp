#include "engine/data/FileWriter.h"

#include "engine/core/Log.h"

FileWriter::~FileWriter() = default;

ReturnCode FileWriter::getFileForWriting(const std::string& relativeDirectory, const std::string& fileName,
                                         const char* mode) {
    closeFile();
    fileName_ = fileName;
    std::string directory;
    createDirectoryInBasePath(relativeDirectory, directory);
    path_ = directory + fileName;
    file_ = std::make_unique<FileHandle>(path_, mode);
    if (file_->getError() != 0)
        logMessage(LOG_ERROR, "FileWriter::getFileForWriting", "Can't save file: %s, error code: %d", path_.c_str(),
                   file_->getError());
    return file_->getError();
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
    if (!file_ || file_->getError() != 0) {
        logMessage(LOG_ERROR, "FileWriter::saveFile", "File to save not set: %s", fileName_.c_str());
        return rc::FILE_NOT_OPENED;
    }
    if (!file_->writeText(buildText())) {
        logMessage(LOG_ERROR, "FileWriter::saveFile", "Couldn't write file: %s", path_.c_str());
        return rc::FILE_NOT_OPENED;
    }
    if (clearAfter == 1) sections_.clear();
    return rc::OK;
}

void FileWriter::closeFile() {
    file_.reset();
    fileName_.clear();
    path_.clear();
    sections_.clear();
    sectionOrder_.clear();
}
