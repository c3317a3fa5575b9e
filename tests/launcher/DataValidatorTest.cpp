#include "launcher/DataValidator.h"

#include <gtest/gtest.h>

#include <sstream>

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
                           "file not found: resources/launcher/images/missing.png"))
        << all;
    EXPECT_TRUE(hasProblem(result, "resources/launcher/launcher.objects", "titleEng", "type", "Object type is invalid. Type: PictureObject"))
        << all;
    EXPECT_TRUE(hasProblem(result, "resources/config/main.config", "BaseConfig", "Desired FPS", "sixty")) << all;
    EXPECT_TRUE(hasProblem(result, "resources/launcher/background_eng.scene", "Config", "", "section not found: Config")) << all;
    std::ostringstream out;
    EXPECT_EQ(reportDataCheck(result, out), 1);
    EXPECT_NE(out.str().find("problems found"), std::string::npos) << out.str();
}

TEST(DataValidator, AFolderWithoutResourcesFails) {
    const DataCheckResult result = checkDataTree(std::filesystem::temp_directory_path().string());
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_NE(result.problems[0].message.find("no \"resources\" folder"), std::string::npos);
}

}  // namespace
