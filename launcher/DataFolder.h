#pragma once
// Where the launcher's data is: the folder that holds "resources". The
// engine reads every data file below "resources/" of the working folder, so
// the program makes the folder it chose its working folder; the language
// file and the games' relative paths then sit beside the data too.
#include <string>
#include <vector>

struct DataFolderChoice {
    // The folder that holds "resources"; empty when none was found.
    std::string folder;
    // Every "resources" folder looked for, in the order tried.
    std::vector<std::string> lookedIn;
};

// With `named` (--data) only that folder, or the parent of a "resources"
// folder named outright. Otherwise the working folder, then the program's
// own folder: the first whose "resources" holds the main configuration,
// else the first that has a "resources" folder at all.
DataFolderChoice chooseDataFolder(const std::string& named, const std::string& workingFolder,
                                  const std::string& programFolder);

// For a folder named "resources" that has no "resources" of its own: the
// folder that holds it, which is what was meant. Empty otherwise.
std::string parentOfDataFolder(const std::string& folder);
