// The data file reference (docs/data-files.md) against the engine's own key registry, both
// ways, so that neither can drift from the other.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <tuple>

#include "engine/data/DataKeys.h"
#include "launcher/TGLAUNCHER_MainLoop.h"

namespace {

using Key = std::tuple<std::string, std::string, std::string>;  // kind, section, key

// Reads the page line by line. A marker line sets kind and section for the rows after it; since
// the first group is greedy, the section is the last word and the kind may hold spaces. The keys
// are added to the set passed in, so several pages could share one.
void documentedKeysOf(const char* page, std::set<Key>& keys) {
    std::ifstream in(std::string(TG_SOURCE_DIR) + page);
    EXPECT_TRUE(in.good()) << page;
    const std::regex marker(R"(^<!-- keys: (.+) (\S+) -->$)");
    const std::regex code("`([^`]+)`");
    std::string kind, section;
    bool inTable = false;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, marker)) {
            kind = m[1];
            section = m[2];
            inTable = true;
            continue;
        }
        if (!inTable) continue;
        if (line.empty() || line[0] != '|') {
            if (!line.empty() || !keys.empty()) inTable = line.empty() ? false : inTable;
            continue;
        }
        // The row starts with a bar, so the search for the cell's end begins at 1. Code spans
        // count in the first cell alone: "| `a`, `b` | see `c` |" gives a and b, not c.
        const size_t end = line.find('|', 1);
        const std::string cell = line.substr(1, end - 1);
        for (auto it = std::sregex_iterator(cell.begin(), cell.end(), code); it != std::sregex_iterator(); ++it)
            keys.insert({kind, section, (*it)[1]});
    }
}

// Every `key` of the tables that follow a "<!-- keys: KIND SECTION -->"
// line, up to the table's end.
std::set<Key> documentedKeys() {
    std::set<Key> keys;
    documentedKeysOf("/docs/data-files.md", keys);
    return keys;
}

TEST(DataFilesDoc, ListsEveryKeyTheEngineReadsAndNoOther) {
    // Has to run before dataKeys() is read, so that the launcher's own keys are in the registry
    // when it is compared with the page.
    registerLauncherDataKeys();
    std::set<Key> registry;
    for (const DataKeySpec& spec : dataKeys()) registry.insert({spec.kind, spec.section, spec.key});
    const std::set<Key> documented = documentedKeys();
    // Two passes, one for each direction, with EXPECT and not ASSERT, so that one run lists the
    // differences of both.
    for (const Key& key : registry)
        EXPECT_TRUE(documented.count(key)) << "not documented: " << std::get<0>(key) << " [" << std::get<1>(key) << "] "
                                           << std::get<2>(key);
    for (const Key& key : documented)
        EXPECT_TRUE(registry.count(key)) << "documented but not read: " << std::get<0>(key) << " [" << std::get<1>(key)
                                         << "] " << std::get<2>(key);
}

}  // namespace
