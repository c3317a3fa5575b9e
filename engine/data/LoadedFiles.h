#pragma once
// Process-wide list of the data files already parsed in load-once mode, by
// the resolved path ("resources/..."). Entries are never removed.
#include <string>
#include <vector>

class LoadedFiles {
public:
    // Guarded singleton: an existing instance is kept (with an error line).
    static LoadedFiles* init();
    static LoadedFiles* getInstance();
    static void destroy();

    LoadedFiles(const LoadedFiles&) = delete;
    LoadedFiles& operator=(const LoadedFiles&) = delete;

    // 1 when an entry equals the path byte for byte, else 0.
    int isFileAlreadyLoaded(const std::string& path) const;
    void addToLoadedFilesList(const std::string& path);

    const std::vector<std::string>& getLoadedFiles() const { return files_; }

private:
    LoadedFiles();
    ~LoadedFiles();

    static LoadedFiles* instance_;
    std::vector<std::string> files_;
};
