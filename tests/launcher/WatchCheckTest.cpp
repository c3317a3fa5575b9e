// The check behind --watch: --check's output read back, and the real
// program run as the child that checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/WatchCheck.h"
#include "tests/launcher/LauncherTree.h"

namespace {

// No process runs here: outcomeOfCheck gets ready text and an exit code, with /data as the folder.
// Of each line it should drop the line end, CR included, and the leading /data/, and it should
// leave the closing count out of the problems.
TEST(WatchCheck, TheChecksLinesWithoutItsSummaryAndFolder) {
    struct Case {
        const char* name;
        std::string output;
        int exitCode;
        bool clean;
        std::vector<std::string> problems;
    };
    // Exit code 1 comes with errors and with warnings alone, so the lines decide whether the
    // outcome is clean. The severity counts only where it follows the position: "error:" inside a
    // warning's message leaves it a warning. With 139 the failure is listed first and the problem
    // already printed is kept after it.
    const Case cases[] = {
        {"nothing found", "OK: 22 data files read, no problems found.\n", 0, true, {}},
        {"errors and warnings, CR LF",
         "/data/resources/a.scene:9:14: error: [title] objectName: Couldn't find object named: x; the placement is skipped\r\n"
         "/data/resources/b.objects:3: warning: [label] text: wider than its button\r\n"
         "1 error and 1 warning.\r\n",
         1,
         false,
         {"resources/a.scene:9:14: error: [title] objectName: Couldn't find object named: x; the placement is skipped",
          "resources/b.objects:3: warning: [label] text: wider than its button"}},
        // Warnings take effect as written: the data loads, and they show.
        {"warnings only",
         "/data/resources/b.objects:3: warning: [label] text: a message that says: error: in its text\n1 warning.\n",
         1,
         true,
         {"resources/b.objects:3: warning: [label] text: a message that says: error: in its text"}},
        {"no file", "tg-launcher: error: no \"resources\" folder here\n1 error.\n", 1, false,
         {"tg-launcher: error: no \"resources\" folder here"}},
        {"the check failed", "/data/resources/a.scene:1: error: x\n", 139, false,
         {"tg-launcher: error: the data could not be checked: the check ended with exit code 139",
          "resources/a.scene:1: error: x"}},
        {"problems but none named", "1 error.\n", 1, false, {"tg-launcher: error: the check found problems but named none"}},
    };
    for (const Case& c : cases) {
        const DataCheckOutcome outcome = outcomeOfCheck(c.output, c.exitCode, "/data");
        EXPECT_EQ(outcome.clean, c.clean) << c.name;
        EXPECT_EQ(outcome.problems, c.problems) << c.name;
    }
}

TEST(WatchCheck, TheProgramChecksTheTreeInAProcessOfItsOwn) {
    LauncherTree tree("watch_child");
    // The untouched tree must give no problems, so that the one found further down can only come
    // from the edit.
    const DataCheckOutcome clean = checkInChildProcess(TG_LAUNCHER_PATH, tree.dir().string(), true);
    EXPECT_TRUE(clean.clean) << ::testing::PrintToString(clean.problems);
    EXPECT_TRUE(clean.problems.empty());

    std::string scene = tree.read("resources/launcher/menu_hun.scene");
    // 21 is the length of "objectName = titleHun". The value starts after the 13 characters of
    // "objectName = ", hence column 14 in the position expected below.
    scene.replace(scene.find("objectName = titleHun"), 21, "objectName = titleHux");
    tree.write("resources/launcher/menu_hun.scene", scene);
    // Also as a program drawing through GL would check it.
    const DataCheckOutcome broken = checkInChildProcess(TG_LAUNCHER_PATH, tree.dir().string(), false);
    EXPECT_FALSE(broken.clean);
    // This has to stop the test, since problems[0] is read next.
    ASSERT_EQ(broken.problems.size(), 1u) << ::testing::PrintToString(broken.problems);
    EXPECT_EQ(broken.problems[0].rfind("resources/launcher/menu_hun.scene:9:14: error: [title] objectName: ", 0), 0u)
        << broken.problems[0];

    // A program that cannot be started must not pass for clean data: the outcome carries one
    // problem that says so.
    const DataCheckOutcome missing = checkInChildProcess("/nonexistent/tg-launcher", tree.dir().string(), false);
    EXPECT_FALSE(missing.clean);
    ASSERT_EQ(missing.problems.size(), 1u);
    EXPECT_NE(missing.problems[0].find("could not be checked"), std::string::npos);
}

}  // namespace
