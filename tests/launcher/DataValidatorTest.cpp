#include "launcher/DataValidator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/launcher/LauncherTree.h"

namespace {

std::string allProblems(const DataCheckResult& r) {
    std::string text;
    for (const DataProblem& p : r.problems) text += describeProblem(p) + "\n";
    return text;
}

bool hasProblem(const DataCheckResult& r, const std::string& file, const std::string& section, const std::string& key,
                const std::string& messagePart) {
    for (const DataProblem& p : r.problems)
        if (p.file == file && p.section == section && p.key == key && p.message.find(messagePart) != std::string::npos) return true;
    return false;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(DataValidator, TheBundledTreePasses) {
    const DataCheckResult result = checkDataTree(TG_SOURCE_DIR);
    EXPECT_TRUE(result.problems.empty()) << allProblems(result);
    EXPECT_GE(result.filesChecked.size(), 8u);
    std::ostringstream out;
    EXPECT_EQ(reportDataCheck(result, out), 0);
    EXPECT_NE(out.str().find("no problems found"), std::string::npos) << out.str();
}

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
    EXPECT_TRUE(hasProblem(result, "resources/launcher/background_eng.scene", "Config", "", "section not found: Config")) << all;
    std::ostringstream out;
    EXPECT_EQ(reportDataCheck(result, out), 1);
    EXPECT_NE(out.str().find("problems found"), std::string::npos) << out.str();
}

// Every file below the tree, as a sorted list, to see that a check leaves
// nothing behind.
std::vector<std::string> filesBelow(const std::filesystem::path& root) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
}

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

TEST(DataValidator, EachMistakeIsToldAtItsFileSectionAndKey) {
    const BrokenTree cases[] = {
        {"resources/config/main.config", "Logical Size = 960, 540", "Logical Size = -960, 540",
         "resources/config/main.config [BaseConfig] Logical Size: Logical Size must be above 0: -960, 540; keeping 1280, 720"},
        {"resources/config/main.config", "Desired FPS = 60", "Desired FPS = 0",
         "resources/config/main.config [BaseConfig] Desired FPS: Frame rate out of range (1 to 200): 0; 30 is used"},
        {"resources/config/main.config", "Starting Act = launcher/launcher.act", "Starting Act = launcher/launcher.akt",
         "resources/config/main.config [Startup] Starting Act: File opening error. File: resources/launcher/launcher.akt, "
         "ReturnCode: 6"},
        {"resources/launcher/launcher.act", "sceneType = ScrollableTiledScene", "sceneType = ScrolableTiledScene",
         "resources/launcher/launcher.act [skyMist] sceneType: Scene type is not registered: ScrolableTiledScene. Scene "
         "filename: launcher/sky.scene, Scene name: skyMist"},
        {"resources/launcher/launcher.act", "launcher/menu_eng.scene", "launcher/menu_en.scene",
         "resources/launcher/launcher.act [menuEng] filename: File opening error. File: resources/launcher/menu_en.scene, "
         "ReturnCode: 6"},
        {"resources/launcher/menu_eng.scene", "objectName = titleEng", "objectName = titleEngl",
         "resources/launcher/menu_eng.scene [title] objectName: Couldn't find object named: titleEngl"},
        {"resources/launcher/menu_eng.scene", "catchAllInput = false", "catchAllInput = nope",
         "resources/launcher/menu_eng.scene [Config] catchAllInput: Wrong value for bool: Config / catchAllInput: nope"},
        {"resources/launcher/launcher.objects", "defaultAnim = menuButtonIdle", "defaultAnim = menuButtonIdel",
         "resources/launcher/launcher.objects [menuButton] defaultAnim: AnimSprite not found: menuButtonIdel"},
        {"resources/launcher/launcher.objects", "clickSound = click\nclickable = true\n\n;",
         "clickSound = clik\nclickable = true\n\n;",
         "resources/launcher/launcher.objects [menuButton] clickSound: Sound not defined: clik"},
        {"resources/launcher/launcher.objects", "clickable = true\n\n;", "clickabel = true\n\n;",
         "resources/launcher/launcher.objects [menuButton] clickabel: unknown key; it is ignored"},
        {"resources/launcher/buttons.sprites", "widthHeight = 380, 54", "widthHeight = -380, 54",
         "resources/launcher/buttons.sprites [menuButtonRest] widthHeight: Sprite size must be above 0: -380, 54"},
        {"resources/launcher/buttons.sprites", "topLeft = 0, 108", "topLeft = 0, 1108",
         "resources/launcher/buttons.sprites [menuButtonPressed] topLeft: Sprite rectangle 0, 1108, 380 x 54 reaches "
         "outside its image (380 x 162)"},
        {"resources/launcher/buttons.sprites", "hitbox = menuButtonFace", "hitbox = menuButtonFac",
         "resources/launcher/buttons.sprites [menuButtonRest] hitbox: No Hitbox found with name: menuButtonFac"},
        {"resources/launcher/buttons.hitboxes", "bottomRight = 374, 48", "bottomRight = 374, x48",
         "resources/launcher/buttons.hitboxes [menuButtonFace] bottomRight: conversion to real failed: x48"},
        {"resources/launcher/buttons.anims", "frames = 0 t 150", "frames = 0 t 0",
         "resources/launcher/buttons.anims [menuButtonOver] frames: Frame time must be above 0: 0 t 0. Animation: "
         "menuButtonOver"},
        {"resources/launcher/buttons.anims", "sprites = menuButtonHover", "sprites = menuButtonHovr",
         "resources/launcher/buttons.anims [menuButtonOver] sprites: Sprite not found: menuButtonHovr"},
        {"resources/launcher/launcher.fonts", "size = 22", "size = 0",
         "resources/launcher/launcher.fonts [menuFont] size: Font size out of range (1 to 512): 0, keeping 10. File: "
         "launcher/launcher.fonts, section: menuFont, key: size"},
        {"resources/launcher/launcher.fonts", "OpenSans-Semibold.ttf\nsize = 22", "OpenSans-Semibol.ttf\nsize = 22",
         "resources/launcher/launcher.fonts [menuFont] filename: Couldn't load font: resources/fonts/OpenSans-Semibol.ttf"},
        {"resources/launcher/launcher.sounds", "volume = 96", "volume = 300",
         "resources/launcher/launcher.sounds [click] volume: Volume out of range (0 to 128): 300"},
        {"resources/launcher/launcher.sounds", "click.wav", "clik.wav",
         "resources/launcher/launcher.sounds [click] filename: Couldn't find sound sample: "
         "resources/launcher/sounds/clik.wav"},
        {"resources/launcher/sky.scene", "orderOfMaps = skyA, skyB", "orderOfMaps = skyA, skyC",
         "resources/launcher/sky.scene [Config] orderOfMaps: Map listed in orderOfMaps not found: skyC"},
        {"resources/launcher/sky.scene", "numberOfRowsColumns = 8, 16", "numberOfRowsColumns = 8, -16",
         "resources/launcher/sky.scene [skyB] numberOfRowsColumns: Map size out of range (1 to 65535): 8, -16. Map: skyB"},
        {"resources/launcher/sky.scene", "11 skyWisp3", "11 skyWisp4",
         "resources/launcher/sky.scene [Tiles] tileSprites: Couldn't find object named: skyWisp4"},
        {"resources/launcher/sky.objects", "type = TileElement", "type = TileElemnt",
         "resources/launcher/sky.objects [command:MakeTiles] type: Object type is invalid. Type: TileElemnt, Object: "
         "command:MakeTiles"},
        {"language.config", "", "[Config]\nlanguage = ENGLISH\n",
         "language.config [Config] language: Unknown language (HUN or ENG): ENGLISH; the Hungarian menu is shown"},
    };
    for (const BrokenTree& c : cases) {
        SCOPED_TRACE(c.line);
        LauncherTree tree("broken");
        std::string text = *c.from ? tree.read(c.file) : std::string();
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.file << ": " << c.from;
        text.replace(at, std::string(c.from).size(), c.to);
        tree.write(c.file, text);

        const DataCheckResult result = checkDataTree(tree.dir().string());
        std::ostringstream out;
        EXPECT_EQ(reportDataCheck(result, out), 1);
        const std::string all = out.str();
        EXPECT_NE(all.find(std::string(c.line) + "\n"), std::string::npos) << all;
        EXPECT_EQ(all.find("\n\n"), std::string::npos) << all;
        // One line per problem, none twice, then the summary.
        std::vector<std::string> lines;
        std::istringstream split(all);
        for (std::string line; std::getline(split, line);) lines.push_back(line);
        ASSERT_EQ(lines.size(), result.problems.size() + 1) << all;
        EXPECT_EQ(lines.back(), std::to_string(result.problems.size()) +
                                    (result.problems.size() == 1 ? " problem found." : " problems found."));
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(std::adjacent_find(lines.begin(), lines.end()), lines.end()) << all;
    }
}

TEST(DataValidator, CleanTreesWithCrlfOrAByteOrderMarkPassAndWriteNothing) {
    for (const bool bom : {false, true}) {
        SCOPED_TRACE(bom ? "BOM" : "CRLF");
        LauncherTree tree(bom ? "bom" : "crlf");
        tree.write("language.config", "[Config]\nlanguage = ENG\n");
        for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.dir())) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".png" || ext == ".wav" || ext == ".ttf" || ext == ".LICENSE" || !entry.is_regular_file()) continue;
            const std::string relative = std::filesystem::relative(entry.path(), tree.dir()).string();
            const std::string text = tree.read(relative);
            tree.write(relative, bom ? "\xEF\xBB\xBF" + text : withCrlf(text));
        }
        const std::vector<std::string> before = filesBelow(tree.dir());
        const DataCheckResult result = checkDataTree(tree.dir().string());
        std::ostringstream out;
        EXPECT_EQ(reportDataCheck(result, out), 0);
        EXPECT_EQ(out.str().find('\n'), out.str().size() - 1) << out.str();  // the summary alone
        EXPECT_EQ(filesBelow(tree.dir()), before);
    }
}

TEST(DataValidator, LinesAreOneEachAndPrintable) {
    DataCheckResult result;
    result.problems.push_back({"resources/a.scene", "S", "k", std::string("bad \x01\x7f\xff\n end")});
    result.problems.push_back({"resources/b.objects", "", "", "Kil\xC3\xA9p\xC3\xA9s"});
    std::ostringstream out;
    EXPECT_EQ(reportDataCheck(result, out), 1);
    EXPECT_EQ(out.str(),
              "resources/a.scene [S] k: bad \\x01\\x7F\\xFF\\x0A end\n"
              "resources/b.objects: Kil\xC3\xA9p\xC3\xA9s\n"
              "2 problems found.\n");
}

TEST(DataValidator, AFolderWithoutResourcesFails) {
    std::string empty = (std::filesystem::temp_directory_path() / "tg_check_empty_XXXXXX").string();
    ASSERT_NE(::mkdtemp(empty.data()), nullptr);
    const DataCheckResult result = checkDataTree(empty);
    std::filesystem::remove_all(empty);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_NE(result.problems[0].message.find("no \"resources\" folder"), std::string::npos);
}

}  // namespace
