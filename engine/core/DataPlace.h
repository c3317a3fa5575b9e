#pragma once
// Where a piece of data was written: file, section and key. Loading and
// building carry these along, so that a problem found at any stage (reading
// a value, resolving a name, setting up collisions, drawing) can be told
// against the data that caused it.
#include <cstdint>
#include <string>

struct DataPlace {
    std::string file;     // as the data names it ("launcher/menu.scene")
    std::string section;  // may be empty
    std::string key;      // may be empty

    bool empty() const { return file.empty(); }
    DataPlace withKey(std::string otherKey) const { return DataPlace{file, section, std::move(otherKey)}; }
    bool operator==(const DataPlace& other) const = default;
};

// While one lives, the work in progress belongs to its place. Scopes nest;
// the innermost one is current. A scope that is handed an empty place
// changes nothing.
class DataPlaceScope {
public:
    explicit DataPlaceScope(const DataPlace& place);  // the place must outlive the scope
    explicit DataPlaceScope(DataPlace&& place);       // the scope keeps its own copy
    explicit DataPlaceScope(const DataPlace* place);  // null changes nothing
    ~DataPlaceScope();
    DataPlaceScope(const DataPlaceScope&) = delete;
    DataPlaceScope& operator=(const DataPlaceScope&) = delete;

private:
    DataPlace own_;
    bool pushed_ = false;
};

// The innermost place of the running work, or null outside every scope;
// `since` receives the stamp of the moment it became current.
const DataPlace* currentDataPlace(uint64_t* since = nullptr);

// Stamps order the moments places became current, so that a tool can tell
// which of two places (a scope, a reader's last key) is the more recent.
uint64_t nextDataPlaceStamp();
