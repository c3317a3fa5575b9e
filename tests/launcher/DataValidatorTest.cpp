/*
 * Makes small faults in copies of the bundled data, runs checkDataTree on the copy and compares
 * the problems and the printed report with the exact text expected. A test writes its edits into a
 * LauncherTree first, then checks it, then turns the result into lines through describeProblem,
 * reportDataCheck or reportDataCheckJson. Other tests fill a DataCheckResult by hand to pin down
 * the output format alone. Expected lines carry line and column numbers of the bundled files, so
 * an edit to those files can require new numbers here.
 */
#include "launcher/DataValidator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/launcher/LauncherTree.h"

namespace {

// The problems without the summary, used as the text shown when an expectation fails.
std::string allProblems(const DataCheckResult& r) {
    std::string text;
    for (const DataProblem& p : r.problems) text += describeProblem(p) + "\n";
    return text;
}

// The report as a data author reads it, with the files named from the
// checked folder.
std::string reportOf(const DataCheckResult& r, int* exitCode = nullptr) {
    // Works on a copy, because emptying the folder in the caller's result would change what a
    // later report of it prints. The expected lines can then start with "resources/" wherever the
    // temporary tree lies.
    DataCheckResult relative = r;
    relative.folder.clear();
    std::ostringstream out;
    const int code = reportDataCheck(relative, out);
    if (exitCode) *exitCode = code;
    return out.str();
}

// File, section and key must be equal, while the message needs to contain the given part. Line,
// column and severity are not compared; tests that care about them match the printed line.
bool hasProblem(const DataCheckResult& r, const std::string& file, const std::string& section, const std::string& key,
                const std::string& messagePart) {
    for (const DataProblem& p : r.problems)
        if (p.file == file && p.section == section && p.key == key && p.message.find(messagePart) != std::string::npos) return true;
    return false;
}

// Changes the first occurrence and returns the text as it was when there is none. An edit that
// misses is therefore silent here, and the caller has to notice it, by an ASSERT beforehand or by
// the problem that then fails to appear.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The baseline for the other tests: they expect one line for one edit, which holds as long as the
// unedited tree gives none.
TEST(DataValidator, TheBundledTreePasses) {
    const DataCheckResult result = checkDataTree(TG_SOURCE_DIR);
    EXPECT_TRUE(result.problems.empty()) << allProblems(result);
    EXPECT_TRUE(result.undeclaredReads.empty()) << ::testing::PrintToString(result.undeclaredReads);
    // A check that opened no files would find no problems either; the lower bound keeps such a run
    // from passing.
    EXPECT_GE(result.filesChecked.size(), 8u);
    std::ostringstream out;
    EXPECT_EQ(reportDataCheck(result, out), 0);
    EXPECT_NE(out.str().find("no problems found"), std::string::npos) << out.str();
}

// Four faults in four different files of one tree: finding one must not keep the check from
// reaching the rest.
TEST(DataValidator, ListsEveryFaultWithItsFileSectionAndKey) {
    LauncherTree tree("faulty");
    // A missing image, an unknown object type, a bad number and a scene file
    // without "Config".
    tree.write("resources/launcher/background.sprites",
               replaced(tree.read("resources/launcher/background.sprites"), "images/background.png", "images/missing.png"));
    tree.write("resources/launcher/launcher.objects",
               replaced(tree.read("resources/launcher/launcher.objects"), "[titleEng]\ntype = BasicObject",
                        "[titleEng]\ntype = PictureObject"));
    tree.write("resources/config/main.config", replaced(tree.read("resources/config/main.config"), "Desired FPS = 60", "Desired FPS = sixty"));
    tree.write("resources/launcher/background_eng.scene",
               replaced(tree.read("resources/launcher/background_eng.scene"), "[Config]", "[Settings]"));

    const DataCheckResult result = checkDataTree(tree.dir().string());
    const std::string all = allProblems(result);
    EXPECT_TRUE(hasProblem(result, "resources/launcher/background.sprites", "TextureMapData", "filename",
                           "resources/launcher/images/missing.png"))
        << all;
    EXPECT_TRUE(hasProblem(result, "resources/launcher/launcher.objects", "titleEng", "type", "Object type is invalid. Type: PictureObject"))
        << all;
    EXPECT_TRUE(hasProblem(result, "resources/config/main.config", "BaseConfig", "Desired FPS", "sixty")) << all;
    // Renaming [Config] is told at the section the author wrote, [Settings], and the key is empty
    // because the fault belongs to the header.
    EXPECT_TRUE(hasProblem(result, "resources/launcher/background_eng.scene", "Settings", "", "the engine reads [Config]")) << all;
    std::ostringstream out;
    EXPECT_EQ(reportDataCheck(result, out), 1);
    // The leading space and the plural match a summary such as "4 errors", so this also needs more
    // than one error to be counted.
    EXPECT_NE(out.str().find(" errors"), std::string::npos) << out.str();
}

// Every file below the tree, as a sorted list, to see that a check leaves
// nothing behind.
std::vector<std::string> filesBelow(const std::filesystem::path& root) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) names.push_back(entry.path().string());
    // A directory iterator gives its entries in no fixed order, so two lists can be compared only
    // after sorting.
    std::sort(names.begin(), names.end());
    return names;
}

// Puts a carriage return before each line feed. The text must have plain line feeds: one that
// already ends its lines with CR LF would get a second carriage return.
std::string withCrlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// One data author's mistake in a copy of the bundled tree, and the line that
// must name it.
struct BrokenTree {
    const char* file;  // below the tree
    const char* from;  // must occur in the file; empty: the file is new
    const char* to;
    const char* line;  // the exact expected output line
};

// For each row the report must be the expected line and the summary, nothing more. A mistake with
// consequences further on, such as a sprite name that breaks an animation and so a button, must
// still come out as one line.
TEST(DataValidator, EachMistakeIsToldAtItsFileSectionAndKey) {
    // The column points at the value, or at the faulty entry in it: "bottomRight = " is 14
    // characters, so 374 starts at 15 and x48 at 20. Column 1 means that the line as a whole is
    // told. The replacement values can be worked out: a colour of 300 keeps its low 8 bits, 300 -
    // 256 = 44; a sprite 54 high at 108 just fits an image 162 high, while one at 1108 does not; 8
    // x 16 tiles make 128 entries, so one more zero gives 129.
    const BrokenTree cases[] = {
        {"resources/config/main.config", "Logical Size = 960, 540", "Logical Size = -960, 540",
         "resources/config/main.config:5:16: error: [BaseConfig] Logical Size: Logical Size must be above 0: "
         "-960, 540; keeping 1280, 720"},
        {"resources/config/main.config", "Desired FPS = 60", "Desired FPS = 0",
         "resources/config/main.config:7:15: error: [BaseConfig] Desired FPS: Frame rate out of range (1 to "
         "200): 0; 30 is used"},
        {"resources/config/main.config", "Starting Act = launcher/launcher.act", "Starting Act = launcher/launcher.akt",
         "resources/config/main.config:20:16: error: [Startup] Starting Act: file not found: "
         "resources/launcher/launcher.akt; no act is loaded and the window stays empty"},
        {"resources/launcher/launcher.act", "sceneType = ScrollableTiledScene", "sceneType = ScrolableTiledScene",
         "resources/launcher/launcher.act:17:1: error: [skyMist] sceneType: Scene type is not registered: "
         "ScrolableTiledScene. Scene filename: launcher/sky.scene, Scene name: skyMist; the scene is skipped"},
        {"resources/launcher/launcher.act", "launcher/menu_eng.scene", "launcher/menu_en.scene",
         "resources/launcher/launcher.act:26:12: error: [menuEng] filename: file not found: "
         "resources/launcher/menu_en.scene; the scene is skipped"},
        {"resources/launcher/menu_eng.scene", "objectName = titleEng", "objectName = titleEngl",
         "resources/launcher/menu_eng.scene:9:14: error: [title] objectName: Couldn't find object named: "
         "titleEngl, probably meant to be titleEng; the placement is skipped"},
        {"resources/launcher/menu_eng.scene", "catchAllInput = false", "catchAllInput = nope",
         "resources/launcher/menu_eng.scene:6:17: error: [Config] catchAllInput: Wrong value for bool: Config "
         "/ catchAllInput: nope; the key keeps its default"},
        {"resources/launcher/launcher.objects", "defaultAnim = menuButtonIdle", "defaultAnim = menuButtonIdel",
         "resources/launcher/launcher.objects:25:15: error: [menuButton] defaultAnim: Couldn't load animation "
         "named: 'menuButtonIdel', probably meant to be menuButtonIdle; the object shows no animation"},
        {"resources/launcher/launcher.objects", "clickSound = click\nclickable = true\n\n;",
         "clickSound = clik\nclickable = true\n\n;",
         "resources/launcher/launcher.objects:28:14: error: [menuButton] clickSound: Sound not defined: clik, probably meant to be click; "
         "the button clicks silently"},
        {"resources/launcher/launcher.objects", "clickable = true\n\n;", "clickabel = true\n\n;",
         "resources/launcher/launcher.objects:29:1: warning: [menuButton] clickabel: unknown key, probably meant to "
         "be clickable; it is ignored"},
        {"resources/launcher/buttons.sprites", "widthHeight = 380, 54", "widthHeight = -380, 54",
         "resources/launcher/buttons.sprites:8:15: error: [menuButtonRest] widthHeight: Sprite size must be "
         "above 0: -380, 54; the image's own size is used"},
        {"resources/launcher/buttons.sprites", "topLeft = 0, 108", "topLeft = 0, 1108",
         "resources/launcher/buttons.sprites:17:1: error: [menuButtonPressed] topLeft: Sprite rectangle 0, "
         "1108, 380 x 54 reaches outside its image (380 x 162); only the part inside the image is drawn"},
        {"resources/launcher/buttons.sprites", "hitbox = menuButtonFace", "hitbox = menuButtonFac",
         "resources/launcher/buttons.sprites:9:1: error: [menuButtonRest] hitbox: No Hitbox found with name: "
         "menuButtonFac, probably meant to be menuButtonFace; the sprite has no hitbox: the pointer and collisions miss it"},
        {"resources/launcher/buttons.hitboxes", "bottomRight = 374, 48", "bottomRight = 374, x48",
         "resources/launcher/buttons.hitboxes:4:20: error: [menuButtonFace] bottomRight: conversion to real "
         "failed: x48; the key keeps its default"},
        {"resources/launcher/buttons.anims", "frames = 0 t 150", "frames = 0 t 0",
         "resources/launcher/buttons.anims:14:1: error: [menuButtonOver] frames: Frame time must be above 0: "
         "0 t 0. Animation: menuButtonOver; the frame is taken as written"},
        {"resources/launcher/buttons.anims", "sprites = menuButtonHover", "sprites = menuButtonHovr",
         "resources/launcher/buttons.anims:13:11: error: [menuButtonOver] sprites: Sprite can't be found: "
         "menuButtonHovr, probably meant to be menuButtonHover; the animation is not made"},
        {"resources/launcher/launcher.fonts", "size = 22", "size = 0",
         "resources/launcher/launcher.fonts:4:8: error: [menuFont] size: Font size out of range (1 to 512): "
         "0; 10 is used"},
        {"resources/launcher/launcher.fonts", "OpenSans-Semibold.ttf\nsize = 22", "OpenSans-Semibol.ttf\nsize = 22",
         "resources/launcher/launcher.fonts:3:12: error: [menuFont] filename: file not found: "
         "resources/fonts/OpenSans-Semibol.ttf; its texts are not drawn"},
        {"resources/launcher/launcher.sounds", "volume = 96", "volume = 300",
         "resources/launcher/launcher.sounds:3:10: error: [click] volume: Volume out of range (0 to 128): "
         "300; its low 8 bits are used, and 128 when they are above it"},
        {"resources/launcher/launcher.sounds", "click.wav", "clik.wav",
         "resources/launcher/launcher.sounds:2:12: error: [click] filename: file not found: "
         "resources/launcher/sounds/clik.wav; the sound is silent"},
        {"resources/launcher/sky.scene", "orderOfMaps = skyA, skyB", "orderOfMaps = skyA, skyC",
         "resources/launcher/sky.scene:6:21: error: [Config] orderOfMaps: Map listed in orderOfMaps not "
         "found: skyC; the map is left out"},
        {"resources/launcher/sky.scene", "numberOfRowsColumns = 8, 16", "numberOfRowsColumns = 8, -16",
         "resources/launcher/sky.scene:17:1: error: [skyB] numberOfRowsColumns: Map size out of range (1 to "
         "65535): 8, -16. Map: skyB; the map is left out"},
        {"resources/launcher/sky.scene", "11 skyWisp3", "11 skyWisp4",
         "resources/launcher/sky.scene:10:159: error: [Tiles] tileSprites: Couldn't find object named: "
         "skyWisp4; tiles of that number are not drawn"},
        {"resources/launcher/sky.objects", "type = TileElement", "type = TileElemnt",
         "resources/launcher/sky.objects:6:1: error: [command:MakeTiles] type: Object type is invalid. Type: "
         "TileElemnt, Object: command:MakeTiles; the object is not defined"},
        {"resources/launcher/launcher.fonts", "font color = 240", "font color = 300",
         "resources/launcher/launcher.fonts:5:14: error: [menuFont] font color: Colour channel out of range (0 to 255): "
         "300; 44 is used"},
        {"resources/launcher/sky.scene", "9, 10, 11, 0, 0\n", "9, 10, 11, 0, 0, 0\n",
         "resources/launcher/sky.scene:18:1: error: [skyB] map: Map has 129 entries, 8 x 16 = 128 expected; the entries "
         "after the last whole row are dropped. Map: skyB"},
        {"resources/launcher/launcher.objects", "Kil\xC3\xA9p\xC3\xA9s", "Kil\xE9p\xE9s",
         "resources/launcher/launcher.objects:73:12: error: [labelQuitHun] label: byte 0xE9 is not UTF-8 text: the "
         "player sees a replacement mark in its place; save the file as UTF-8"},
        {"resources/launcher/launcher.objects", "[labelReadmeEng]\nfontName = menuFont\nlabel = Read me",
         "[labelReadmeEng]\nfontName = menuFont\nlabel = Read me\nlabel = Read it",
         "resources/launcher/launcher.objects:78:1: error: [labelReadmeEng] label: key is given twice (first at line 77); "
         "this value is ignored and the first one is used"},
        {"resources/launcher/menu_hun.scene", "[game2]", "[game2",
         "resources/launcher/menu_hun.scene:19:1: error: section header has no closing ']'; the line is ignored and the "
         "keys below it go to [game1]"},
        {"resources/launcher/background_hun.scene", "[Config]", "[Konfig]",
         "resources/launcher/background_hun.scene:2:1: error: [Konfig] the engine reads [Config] and finds no such "
         "section, but the keys written here (language, objectFiles) belong there; they are ignored (is this header "
         "meant to be [Config]?)"},
        {"resources/launcher/images/title_eng.png", "\x89PNG", "text",
         "resources/launcher/titles_eng.sprites:2:12: error: [TextureMapData] filename: "
         "resources/launcher/images/title_eng.png holds text, not a picture file; its sprites have no picture"},
        {"resources/fonts/system.font", "DejaVuSans.ttf", "DejaVuSans.otf",
         "resources/fonts/system.font:3:12: error: [SystemFont] filename: file not found: resources/fonts/DejaVuSans.otf; "
         "its texts are not drawn"},
        {"language.config", "", "[Config]\nlanguage = ENGLISH\n",
         "language.config:2:1: warning: [Config] language: The ENGLISH menu is missing, did not load whole or "
         "offers no way on; starting in HUN."},
    };
    // The expected line serves as the trace, since several rows edit the same file and the file
    // name alone would not tell which one failed.
    for (const BrokenTree& c : cases) {
        SCOPED_TRACE(c.line);
        LauncherTree tree("broken");
        // A row with an empty from makes a new file: the text starts empty, find("") returns 0,
        // and replacing nothing at 0 leaves exactly the new content.
        std::string text = *c.from ? tree.read(c.file) : std::string();
        // Replacing just the signature would leave the rest of the binary picture behind it. This
        // row needs a file that is text from start to end, so its content is exchanged as a whole.
        const bool whole = std::string(c.from) == "\x89PNG";  // the whole picture becomes text
        const size_t at = whole ? 0 : text.find(c.from);
        // Ends the test if the bundled file no longer holds the text to change. With at at npos,
        // the replace below would throw instead of naming the row.
        ASSERT_NE(at, std::string::npos) << c.file << ": " << c.from;
        if (whole)
            text = c.to;
        else
            text.replace(at, std::string(c.from).size(), c.to);
        tree.write(c.file, text);

        const DataCheckResult result = checkDataTree(tree.dir().string());
        int exitCode = 0;
        const std::string all = reportOf(result, &exitCode);
        EXPECT_TRUE(result.undeclaredReads.empty()) << ::testing::PrintToString(result.undeclaredReads);
        // Warnings count as well: the rows for clickabel and for language.config give a warning
        // and no error, and the exit code is still 1.
        EXPECT_EQ(exitCode, 1);
        // Compares the whole output, so a problem too many, a changed wording or a missing line
        // end fails the row.
        EXPECT_EQ(all, std::string(c.line) + "\n" + problemSummary(result.problems, result.filesChecked.size()) + "\n");
        EXPECT_EQ(all.find("\n\n"), std::string::npos) << all;
        // One line per problem, none twice, then the summary.
        std::vector<std::string> lines;
        std::istringstream split(all);
        for (std::string line; std::getline(split, line);) lines.push_back(line);
        // Each problem takes exactly one line and the summary one more. A message that let a line
        // feed through would make the count too high.
        ASSERT_EQ(lines.size(), result.problems.size() + 1) << all;
        // Sorting brings equal lines next to each other, which is what adjacent_find needs to see
        // a line told twice.
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(std::adjacent_find(lines.begin(), lines.end()), lines.end()) << all;
    }
}

// Files saved by Windows editors must read like the bundled ones. The two forms are tried one at a
// time, so a failure says which of them is to blame.
TEST(DataValidator, CleanTreesWithCrlfOrAByteOrderMarkPassAndWriteNothing) {
    for (const bool bom : {false, true}) {
        SCOPED_TRACE(bom ? "BOM" : "CRLF");
        LauncherTree tree(bom ? "bom" : "crlf");
        // Written before the loop, so that this file, which is read from beside "resources", is
        // converted like the others.
        tree.write("language.config", "[Config]\nlanguage = ENG\n");
        for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.dir())) {
            const std::string ext = entry.path().extension().string();
            // Pictures, sounds and fonts are binary: a mark in front or extra carriage returns
            // would damage them, and the check would rightly complain. Folders are passed over
            // here too.
            if (ext == ".png" || ext == ".wav" || ext == ".ttf" || ext == ".LICENSE" || !entry.is_regular_file()) continue;
            const std::string relative = std::filesystem::relative(entry.path(), tree.dir()).string();
            const std::string text = tree.read(relative);
            tree.write(relative, bom ? "\xEF\xBB\xBF" + text : withCrlf(text));
        }
        // Taken after the conversion and compared after the check, so a file the check created or
        // removed would show. The names are compared, not the contents.
        const std::vector<std::string> before = filesBelow(tree.dir());
        const DataCheckResult result = checkDataTree(tree.dir().string());
        std::ostringstream out;
        EXPECT_EQ(reportDataCheck(result, out), 0);
        // The first line feed is also the last character, which means that the report is a single
        // line.
        EXPECT_EQ(out.str().find('\n'), out.str().size() - 1) << out.str();  // the summary alone
        EXPECT_EQ(filesBelow(tree.dir()), before);
    }
}

// The problems are made by hand, so the output format is tested without any data tree. They cover
// a full position, a missing column, a missing file and a message far too long.
TEST(DataValidator, LinesAreOneEachAndPrintable) {
    DataCheckResult result;
    // Control characters and a byte that is not UTF-8 are printed as \x and two hex digits, so the
    // line feed inside the message becomes \x0A and the problem stays on one line.
    result.problems.push_back({"resources/a.scene", 3, 7, ProblemSeverity::Error, "S", "k", std::string("bad \x01\x7f\xff\n end")});
    // Column 0 stands for none and is left out, as are the empty section and key. The é is valid
    // UTF-8 and comes through unchanged.
    result.problems.push_back({"resources/b.objects", 1, 0, ProblemSeverity::Warning, "", "", "Kil\xC3\xA9p\xC3\xA9s"});
    // Without a file the line starts with the program's name, so that it still has something in
    // front of the severity.
    result.problems.push_back({"", 0, 0, ProblemSeverity::Error, "", "", "no file"});
    // Of the 200000 characters 77 are kept, followed by three dots. The cut falls within the long
    // name and not at the end of the message, so the consequence after the semicolon can still be
    // read.
    result.problems.push_back({"resources/c.objects", 2, 1, ProblemSeverity::Error, "label", "label",
                               "Couldn't find: " + std::string(200000, 'x') + "; the label is empty"});
    std::ostringstream out;
    EXPECT_EQ(reportDataCheck(result, out), 1);
    EXPECT_EQ(out.str(),
              "resources/a.scene:3:7: error: [S] k: bad \\x01\\x7F\\xFF\\x0A end\n"
              "resources/b.objects:1: warning: Kil\xC3\xA9p\xC3\xA9s\n"
              "tg-launcher: error: no file\n"
              "resources/c.objects:2:1: error: [label] label: Couldn't find: " + std::string(77, 'x') +
                  "...; the label is empty\n"
                  "3 errors and 1 warning.\n");
}

TEST(DataValidator, AFolderWithoutResourcesFails) {
    // mkdtemp replaces the six X in place with characters of its own choice, so the string must be
    // writable and holds the real name afterwards.
    std::string empty = (std::filesystem::temp_directory_path() / "tg_check_empty_XXXXXX").string();
    ASSERT_NE(::mkdtemp(empty.data()), nullptr);
    const DataCheckResult result = checkDataTree(empty);
    // Removed before the expectations, because a failed ASSERT returns from the test and would
    // leave the folder behind.
    std::filesystem::remove_all(empty);
    // Must be an ASSERT: the next line reads the first problem, which would be out of bounds if
    // there were none.
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_NE(result.problems[0].message.find("no \"resources\" folder"), std::string::npos);
}

}  // namespace

namespace {

// The lines as editors read them: vim's quickfix with the errorformat
// "%f:%l:%c: %m,%f:%l: %m", Emacs' compile mode (its "gnu" form), and the
// VS Code problem matcher the reference gives; the summary is none of them.
TEST(DataValidator, EditorsReadEveryLine) {
    // One tree with two mistakes, chosen to differ in severity: the object name that is not
    // defined is an error, the unknown key a warning.
    LauncherTree tree("editors");
    tree.write("resources/launcher/menu_eng.scene",
               replaced(tree.read("resources/launcher/menu_eng.scene"), "objectName = titleEng", "objectName = titleEngl"));
    tree.write("resources/launcher/launcher.objects",
               replaced(tree.read("resources/launcher/launcher.objects"), "clickable = true\n\n;", "clickabel = true\n\n;"));
    const std::string all = reportOf(checkDataTree(tree.dir().string()));
    // The file is what stands before the first colon, so the pattern relies on names without
    // colons, which the relative names from reportOf give.
    const std::regex vimWithColumn(R"(^([^:]+):(\d+):(\d+): (.*)$)");
    const std::regex vimLine(R"(^([^:]+):(\d+): (.*)$)");
    // Here a captured group marks a warning, and an error matches without being captured. The
    // position is followed by a colon, a space and the severity, so that order is part of the
    // format.
    const std::regex emacsGnu(R"(^([^:\s][^:]*):(\d+)(?::(\d+))?: (?:(warning)|error): .*$)");
    const std::regex vscode(R"(^(.*?):(\d+):(?:(\d+):)? (error|warning): (.*)$)");
    std::istringstream lines(all);
    std::vector<std::string> problems;
    for (std::string line; std::getline(lines, line);) problems.push_back(line);
    // Two problems and the summary. The count is asserted because the summary is taken from the
    // back and the remaining lines index the expected list, which has two entries.
    ASSERT_EQ(problems.size(), 3u) << all;
    const std::string summary = problems.back();
    problems.pop_back();
    // The order is part of the test: launcher.objects comes first although its line number, 29, is
    // higher than the 9 of the scene.
    const std::pair<std::string, std::string> expected[] = {
        {"resources/launcher/launcher.objects", "29"},
        {"resources/launcher/menu_eng.scene", "9"},
    };
    for (size_t i = 0; i < problems.size(); ++i) {
        std::smatch m;
        // The pattern with a column is tried first. If it matches, the second is not run and m
        // keeps the first result; in both patterns group 1 is the file and group 2 the line, so
        // the checks below work with either.
        ASSERT_TRUE(std::regex_match(problems[i], m, vimWithColumn) || std::regex_match(problems[i], m, vimLine)) << problems[i];
        EXPECT_EQ(m[1], expected[i].first);
        EXPECT_EQ(m[2], expected[i].second);
        EXPECT_TRUE(std::regex_match(problems[i], m, emacsGnu)) << problems[i];
        // An ASSERT, since the severity below is read from group 4 of this match and would be
        // empty without one.
        ASSERT_TRUE(std::regex_match(problems[i], m, vscode)) << problems[i];
        EXPECT_EQ(m[1], expected[i].first);
        // The first line is the unknown key clickabel, which is a warning; the second is the
        // undefined object, an error.
        EXPECT_EQ(m[4], i == 0 ? "warning" : "error");
    }
    // Uses regex_search, which is stricter here than a full match: no part of the summary may look
    // like a position, or an editor would offer it as a place to jump to. The array holds pointers
    // so that the patterns are not copied.
    for (const std::regex* pattern : {&vimWithColumn, &vimLine, &emacsGnu, &vscode})
        EXPECT_FALSE(std::regex_search(summary, *pattern)) << summary;
}

// Lines keep their numbers through CR LF, a byte order mark, tabs,
// comments and continuation lines; every malformed line is told at its own.
TEST(DataValidator, EveryMalformedLineIsToldAtItsLine) {
    // The expected lines are the same in both rounds, so the carriage returns must change neither
    // a position nor a message.
    for (const bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "CRLF" : "LF");
        LauncherTree tree(crlf ? "lines_crlf" : "lines_lf");
        std::string scene =
            "\xEF\xBB\xBF; a comment\n"
            "[Config]\n"
            "\tlanguage = ENG ; tab before, comment after\n"
            "catchAllInput = no\n"
            "stray words\n"                                    // 5: continues catchAllInput: not malformed
            "\n"
            "[title]\n"
            "this line has no key\n"                            // 8: continues nothing
            "objectName = titleEng\n"
            "position = 347, 14\n"
            "[]\n"                                              // 11
            "\t[quit\n"                                        // 12, column 2
            "\n"
            "[quit2]\n"
            "objectName = menuButton\n"
            "labelObject =\n"
            "    labelQuitEngl\n"                               // 17, column 5: an unknown label object
            "position = 290, 443\n";
        if (crlf) scene = withCrlf(scene);
        tree.write("resources/launcher/menu_eng.scene", scene);
        const std::string all = reportOf(checkDataTree(tree.dir().string()));
        const char* expected[] = {
            "resources/launcher/menu_eng.scene:4:17: error: [Config] catchAllInput: Wrong value for bool: Config / "
            "catchAllInput: no\\x0Astray words; the key keeps its default",
            "resources/launcher/menu_eng.scene:8:1: error: [title] line is neither a [section] header, key = value, nor the "
            "continuation of a value (a continuation follows a key line); it is ignored",
            "resources/launcher/menu_eng.scene:11:1: error: section header has no name; the keys below it are ignored",
            "resources/launcher/menu_eng.scene:12:2: error: section header has no closing ']'; the line and the keys below "
            "it are ignored",
            "resources/launcher/menu_eng.scene:17:5: error: [quit2] labelObject: Couldn't find object named: labelQuitEngl, "
            "probably meant to be labelQuitEng; the button has no label",
        };
        // Looks for each line anywhere in the report, so order is not tested and further lines are
        // allowed; the report is printed on failure to show what came instead.
        for (const char* line : expected) EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;
    }
}

TEST(DataValidator, JsonHoldsTheSameRecords) {
    DataCheckResult result;
    result.problems.push_back({"resources/a.scene", 3, 0, ProblemSeverity::Warning, "S", "k", "say \"hi\"\\"});
    result.problems.push_back({"", 0, 0, ProblemSeverity::Error, "", "", "no file"});
    std::ostringstream out;
    // The exit code follows the same rule as the text report, so a script can use either form.
    EXPECT_EQ(reportDataCheckJson(result, out), 1);
    EXPECT_EQ(out.str(),
              "{\"problems\":[\n"
              "{\"file\":\"resources/a.scene\",\"line\":3,\"column\":null,\"severity\":\"warning\",\"section\":\"S\","
              "\"key\":\"k\",\"message\":\"say \\\"hi\\\"\\\\\"},\n"
              "{\"file\":null,\"line\":null,\"column\":null,\"severity\":\"error\",\"section\":\"\",\"key\":\"\","
              "\"message\":\"no file\"}\n"
              "],\"errors\":1,\"warnings\":1,\"files\":0}\n");
}

}  // namespace

// A picture larger than any texture is refused from its header, told at the
// key that names it; the check reads no more of it.
TEST(DataValidator, APictureTooLargeIsToldAtTheKeyThatNamesIt) {
    LauncherTree tree("large_picture");
    // PNG stores its numbers with the highest byte first: 20000 is 0x4E20 and becomes the bytes 00
    // 00 4E 20.
    const auto bigEndian = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    // A signature and one header chunk, with no picture data behind it. The chunk length of 13 is
    // 4 bytes of width, 4 of height and the 5 bytes that follow. Those contain zeros, so their
    // count is given explicitly; without it the string would end at the first zero. The closing
    // checksum field is zero, and the report expected is still the one about the size.
    tree.write("resources/launcher/images/background.png", std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13) + "IHDR" +
                                                               bigEndian(20000) + bigEndian(20000) +
                                                               std::string("\x08\x06\x00\x00\x00", 5) + bigEndian(0));
    const DataCheckResult result = checkDataTree(tree.dir().string());
    // 20000 is above the limit of 4096 a side. The problem belongs to the filename key of the
    // sprites file, which is where an author can name another picture, and not to the picture
    // itself.
    EXPECT_TRUE(hasProblem(result, "resources/launcher/background.sprites", "TextureMapData", "filename",
                           "Picture refused, picture of 20000 x 20000 pixels, larger than the largest texture "
                           "(4096 pixels a side): resources/launcher/images/background.png; the sprites of this "
                           "file have no picture"))
        << allProblems(result);
}

// A key written a letter or two off is told at its own line with the key
// meant: a required one as the error its absence makes (one line, not one
// for the missing key and one for the unknown), an optional one as the
// unknown key it is. A misspelt name is told with the defined one nearest.
TEST(DataValidator, AMisspeltKeyOrNameIsToldWithTheOneMeant) {
    // Unlike in the table of single mistakes, report is the complete output with its summary, so
    // the count of errors and warnings is pinned down as well.
    struct Case {
        const char* file;
        const char* from;
        const char* to;
        const char* report;
    };
    // positon and tpye stand for keys an object needs, so they are errors; labelObjct stands for
    // an optional one and is a warning. zorder resembles no known key and gets no suggestion.
    // titleXyz differs from titleHun and titleEng in three letters, which is too far for a
    // suggestion, while the two letters swapped in titleHnu are near enough.
    const Case cases[] = {
        {"resources/launcher/menu_hun.scene", "position = 347, 14", "positon = 347, 14",
         "resources/launcher/menu_hun.scene:10:1: error: [title] positon: unknown key, probably meant to be position "
         "(which is missing); the object is not placed\n1 error.\n"},
        {"resources/launcher/launcher.objects", "[background]\ntype = ", "[background]\ntpye = ",
         "resources/launcher/launcher.objects:9:1: error: [background] tpye: unknown key, probably meant to be type "
         "(which is missing); the object is not defined\n1 error.\n"},
        {"resources/launcher/menu_hun.scene", "labelObject = labelGame1", "labelObjct = labelGame1",
         "resources/launcher/menu_hun.scene:14:1: warning: [game1] labelObjct: unknown key, probably meant to be "
         "labelObject; it is ignored\n1 warning.\n"},
        {"resources/launcher/menu_hun.scene", "position = 347, 14", "position = 347, 14\nzorder = 3",
         "resources/launcher/menu_hun.scene:11:1: warning: [title] zorder: unknown key; it is ignored\n1 warning.\n"},
        // A name the data does not define: the nearest defined one (titleEng
        // is two letters off too, titleHun one swap).
        {"resources/launcher/menu_hun.scene", "objectName = titleHun", "objectName = titleHnu",
         "resources/launcher/menu_hun.scene:9:14: error: [title] objectName: Couldn't find object named: titleHnu, "
         "probably meant to be titleHun; the placement is skipped\n1 error.\n"},
        {"resources/launcher/menu_hun.scene", "objectName = titleHun", "objectName = titleXyz",
         "resources/launcher/menu_hun.scene:9:14: error: [title] objectName: Couldn't find object named: titleXyz; the "
         "placement is skipped\n1 error.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        LauncherTree tree("misspelt_key");
        const std::string text = tree.read(c.file);
        // replaced() returns the text unchanged when from is missing, so the edit is checked
        // first; otherwise the failure would look like a fault of the check.
        ASSERT_NE(text.find(c.from), std::string::npos);
        tree.write(c.file, replaced(text, c.from, c.to));
        int exitCode = 0;
        // An exact comparison: a separate line for the missing key beside the one for the misspelt
        // key would fail here.
        EXPECT_EQ(reportOf(checkDataTree(tree.dir().string()), &exitCode), c.report);
        // Holds for the rows with just a warning too.
        EXPECT_EQ(exitCode, 1);
    }
}
