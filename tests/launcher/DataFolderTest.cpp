// Where the launcher finds its data, and what it says when there is none.
#include "launcher/DataFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "launcher/NoDataMessage.h"

namespace {

namespace fs = std::filesystem;

// Folders of this test alone: "work" (where the program is started),
// "program" (beside the program) and "named" (for --data).
class Folders {
public:
    // The process id keeps test programs running at the same time apart, and the removal clears
    // what an earlier run with the same id may have left. Within one process the root is the same
    // for each object, so two must not be alive at once: the second would wipe the first one's
    // files.
    Folders() {
        root_ = fs::temp_directory_path() / ("tg_data_folder_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        for (const char* name : {"work", "program", "named"}) fs::create_directories(root_ / name);
    }
    ~Folders() { fs::remove_all(root_); }
    // Builds the name without creating anything, which is how the tests get a folder that does not
    // exist, such as "nowhere".
    std::string path(const std::string& name) const { return (root_ / name).string(); }
    // A data tree: "resources", with its main configuration unless bare.
    void giveData(const std::string& name, bool withConfig = true) const {
        // A bare tree has the folders but no main.config, so it tells a search for "resources"
        // apart from a search for usable data.
        fs::create_directories(root_ / name / "resources" / "config");
        if (withConfig) std::ofstream(root_ / name / "resources" / "config" / "main.config") << "[BaseConfig]\n";
    }

private:
    fs::path root_;
};

// The order of choice is: a folder with its configuration, the working folder before the
// program's; failing that, the first bare one; failing that, none. So a full tree beside the
// program wins over a bare working folder, but two bare ones give "work".
TEST(DataFolder, TheWorkingFolderFirstThenTheProgramsOwn) {
    struct Case {
        const char* what;
        const char* workData;     // "full", "bare" or ""
        const char* programData;  // the same
        const char* chosen;       // "work", "program" or "" (none)
    };
    const Case cases[] = {
        {"both have data", "full", "full", "work"},
        {"only beside the program", "", "full", "program"},
        {"a working folder whose resources lack the configuration", "bare", "full", "program"},
        {"only bare trees: the first is told what it lacks", "bare", "bare", "work"},
        {"only a bare one beside the program", "", "bare", "program"},
        {"none", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built inside the loop so that the folders of one row are gone before the next row makes
        // its own.
        Folders folders;
        if (*c.workData) folders.giveData("work", std::string(c.workData) == "full");
        if (*c.programData) folders.giveData("program", std::string(c.programData) == "full");
        // The program's folder is passed with a slash at its end, yet the results below are
        // expected without it.
        const DataFolderChoice choice = chooseDataFolder("", folders.path("work"), folders.path("program") + "/");
        EXPECT_EQ(choice.folder, *c.chosen ? folders.path(c.chosen) : std::string());
        // Both places are listed in the order of the search even when the first one is chosen.
        const std::vector<std::string> lookedIn{(fs::path(folders.path("work")) / "resources").string(),
                                                (fs::path(folders.path("program")) / "resources").string()};
        EXPECT_EQ(choice.lookedIn, lookedIn);
    }
}

// The same folder, once with and once without the closing slash, counts as one place, so a player
// is not told the same path twice.
TEST(DataFolder, StartedBesideItselfLooksOnce) {
    Folders folders;
    const DataFolderChoice choice = chooseDataFolder("", folders.path("program"), folders.path("program") + "/");
    EXPECT_TRUE(choice.folder.empty());
    EXPECT_EQ(choice.lookedIn.size(), 1u);
}

// The working folder has data too, so the choice of "named" shows that a folder given outright
// goes first. Four spellings, with and without "resources" and a closing slash, must lead to the
// same folder.
TEST(DataFolder, DataNamesTheFolderOrItsResourcesOutright) {
    Folders folders;
    folders.giveData("work");
    folders.giveData("named");
    for (const std::string& named : {folders.path("named"), folders.path("named") + "/", folders.path("named") + "/resources",
                                     folders.path("named") + "/resources/"}) {
        SCOPED_TRACE(named);
        const DataFolderChoice choice = chooseDataFolder(named, folders.path("work"), folders.path("program"));
        // Compared as paths, but a closing slash still counts as a difference there, so the folder
        // has to come back without one.
        EXPECT_EQ(fs::path(choice.folder), fs::path(folders.path("named")));
        EXPECT_EQ(choice.lookedIn, std::vector<std::string>{(fs::path(folders.path("named")) / "resources").string()});
    }
    // Named and missing: nothing else is tried.
    const DataFolderChoice missing = chooseDataFolder(folders.path("nowhere"), folders.path("work"), folders.path("program"));
    // The working folder could have served here, yet a named folder that is missing gives an empty
    // choice, and the list holds that one place.
    EXPECT_TRUE(missing.folder.empty());
    EXPECT_EQ(missing.lookedIn, std::vector<std::string>{(fs::path(folders.path("nowhere")) / "resources").string()});
}

// The parent is given just when the path ends in "resources" and that folder exists. "named"
// itself contains such a folder but is not one, so it gives the empty string, as do
// "work/resources", which was not made, and an empty path.
TEST(DataFolder, AResourcesFolderNamedForTheCheckMeansItsParent) {
    Folders folders;
    folders.giveData("named");
    EXPECT_EQ(fs::path(parentOfDataFolder(folders.path("named") + "/resources")), fs::path(folders.path("named")));
    EXPECT_EQ(fs::path(parentOfDataFolder(folders.path("named") + "/resources/")), fs::path(folders.path("named")));
    EXPECT_EQ(parentOfDataFolder(folders.path("named")), "");
    EXPECT_EQ(parentOfDataFolder(folders.path("work") + "/resources"), "");  // not there
    EXPECT_EQ(parentOfDataFolder(""), "");
}

// Both languages, what is missing and where it was looked for.
TEST(NoDataMessage, SaysWhatIsMissingAndWhereInBothLanguages) {
    // An empty first list means that no folder was found, and the second list then names the
    // places searched, one indented line each, in the order given.
    const std::string none = noDataMessage({}, {"/a/resources", "/b/resources"});
    for (const char* part : {"A játékmenü nem jeleníthető meg", "Nem található a \"resources\" mappa", "The game menu cannot be shown",
                             "No \"resources\" folder was found", "  /a/resources\n  /b/resources\n"})
        EXPECT_NE(none.find(part), std::string::npos) << part << "\n" << none;
    // With files in the first list the text changes: it names them, and the second list is now the
    // data that was used.
    const std::string broken = noDataMessage({"resources/launcher/menu_hun.scene", "resources/launcher/menu_eng.scene"},
                                             {"/a/resources"});
    for (const char* part : {"Hiányzik vagy nem használható:\n  resources/launcher/menu_hun.scene\n",
                             "Missing or not usable:\n  resources/launcher/menu_hun.scene\n  resources/launcher/menu_eng.scene\n",
                             "The data used:\n  /a/resources\n"})
        EXPECT_NE(broken.find(part), std::string::npos) << part << "\n" << broken;
}

}  // namespace
