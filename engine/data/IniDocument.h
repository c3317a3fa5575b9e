#pragma once
// In-memory form of a data file: every section's keys and values, plus the
// section names in the order their headers appear in the file.
#include <functional>
#include <map>
#include <string>
#include <vector>

// Keys compare byte-wise (unsigned), so a writer can emit them sorted; the
// transparent comparator lets lookups use string views without copying.
using IniSection = std::map<std::string, std::string, std::less<>>;
using IniSectionMap = std::map<std::string, IniSection, std::less<>>;
using IniSectionOrder = std::vector<std::string>;
