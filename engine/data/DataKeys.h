#pragma once
// The keys the engine reads, per kind of data file and section: the one
// list that the reader checks its reads against (a read of a key that is
// not listed is noted), that a data check uses to tell an unknown key from
// one that does not apply where it stands, and that docs/data-files.md is
// held against by a test.
#include <string>
#include <vector>

struct DataKeySpec {
    const char* kind;     // the file kind, as its loader names it; "object" for the keys of object classes
    const char* section;  // the section's name; "*" for any other section of the file
    const char* key;
};

// Object classes read their keys both in object files and in the scene
// placements that override them; the "object" kind holds those.
const std::vector<DataKeySpec>& dataKeys();

// Adds the keys of a program's own file kinds or sections (the launcher's).
void registerDataKeys(const std::vector<DataKeySpec>& keys);

// True when the kind reads the key in that section (an exact section
// first, then "*"; an object file's or scene's "*" sections also take every
// "object" key).
bool isDataKey(const std::string& kind, const std::string& section, const std::string& key);
