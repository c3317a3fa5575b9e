// The check behind --watch: --check's lines as FILE:LINE: message, and the
// real program run as the child that checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/WatchCheck.h"
#include "tests/launcher/LauncherTree.h"

namespace {

TEST(WatchCheck, ProblemLinesGetTheLineTheirPlaceIsWrittenOn) {
    LauncherTree tree("watch_lines");
    tree.write("resources/a.scene",
               "\xEF\xBB\xBF; a comment\r\n[Config]\r\nobjectFiles = x\r\n\r\n[game1]\r\nobjectName = nothing\r\n"
               "[game1]\r\n  position = 1, 2\r\nposition = 3, 4\r\n");
    const std::string output =
        "resources/a.scene [game1] objectName: Couldn't find object named: nothing\n"
        "resources/a.scene [game1] position: a later block of the section\n"
        "resources/a.scene [game1] missingKey: mandatory key is missing\n"
        "resources/a.scene [Other] key: a section that is not there\n"
        "resources/a.scene: Duplicated value: game1 / position\n"
        "resources/a.scene: Duplicated value: game1 / objectName\n"
        "resources/gone.scene [Config] x: file not found\n"
        "resources/b.objects:12: [x] y: already placed\n"
        "resources/b.objects:12:7: [x] y: with its column\n"
        "(no file): cannot open the folder: denied\n"
        "10 problems found.\n";
    EXPECT_EQ(problemLines(output, tree.dir().string()),
              (std::vector<std::string>{
                  "resources/a.scene:6: [game1] objectName: Couldn't find object named: nothing",
                  "resources/a.scene:8: [game1] position: a later block of the section",
                  "resources/a.scene:5: [game1] missingKey: mandatory key is missing",
                  "resources/a.scene: [Other] key: a section that is not there",
                  "resources/a.scene:9: Duplicated value: game1 / position",
                  "resources/a.scene: Duplicated value: game1 / objectName",
                  "resources/gone.scene: [Config] x: file not found",
                  "resources/b.objects:12: [x] y: already placed",
                  "resources/b.objects:12:7: [x] y: with its column",
                  "(no file): cannot open the folder: denied",
              }));
    EXPECT_TRUE(problemLines("OK: 14 media and object files loaded, no problems found.\n", ".").empty());
}

TEST(WatchCheck, TheProgramChecksTheTreeInAProcessOfItsOwn) {
    LauncherTree tree("watch_child");
    const DataCheckOutcome clean = checkInChildProcess(TG_LAUNCHER_PATH, tree.dir().string(), true);
    EXPECT_TRUE(clean.clean) << ::testing::PrintToString(clean.problems);
    EXPECT_TRUE(clean.problems.empty());

    std::string scene = tree.read("resources/launcher/menu_hun.scene");
    scene.replace(scene.find("objectName = titleHun"), 21, "objectName = titleHux");
    tree.write("resources/launcher/menu_hun.scene", scene);
    // Also as a program drawing through GL would check it.
    const DataCheckOutcome broken = checkInChildProcess(TG_LAUNCHER_PATH, tree.dir().string(), false);
    EXPECT_FALSE(broken.clean);
    ASSERT_EQ(broken.problems.size(), 1u) << ::testing::PrintToString(broken.problems);
    EXPECT_EQ(broken.problems[0].rfind("resources/launcher/menu_hun.scene:9: [title] objectName: ", 0), 0u)
        << broken.problems[0];

    const DataCheckOutcome missing = checkInChildProcess("/nonexistent/tg-launcher", tree.dir().string(), false);
    EXPECT_FALSE(missing.clean);
    ASSERT_EQ(missing.problems.size(), 1u);
    EXPECT_NE(missing.problems[0].find("could not be checked"), std::string::npos);
}

}  // namespace
