/*
 * Hands argument lists to parseCommandLine and compares the options it returns with tables of
 * expected values, then looks at the texts from usageText and versionText. Each row is an
 * independent parse, so no state passes from one case to the next. The arguments are joined into a
 * label for failure messages, because one loop runs all the rows of a table. Error wording is
 * checked apart from the tables, which only look at the action and the fields.
 */
#include "launcher/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using Action = CommandLineOptions::Action;

TEST(CommandLine, Options) {
    // The last two members have defaults, so a row names json and watch only when it expects them
    // set. Options parsed before an error still count: "--json" alone is an Error with json true,
    // and "--check a b" is an Error that keeps "a" as its folder.
    struct Case {
        std::vector<std::string> args;
        Action action;
        std::string folder;
        bool profile;
        bool hitboxes;
        bool json = false;
        bool watch = false;
    };
    const Case cases[] = {
        {{}, Action::Run, "", false, false},
        {{"--help"}, Action::Help, "", false, false},
        {{"-h"}, Action::Help, "", false, false},
        {{"--version"}, Action::Version, "", false, false},
        {{"--check"}, Action::Check, "", false, false},
        {{"--check", "some/folder"}, Action::Check, "some/folder", false, false},
        // An option after --check, in either spelling, is no folder.
        {{"--check", "-h"}, Action::Help, "", false, false},
        {{"--check", "--help"}, Action::Help, "", false, false},
        {{"--check", "--profile"}, Action::Check, "", true, false},
        {{"--check", "./-x"}, Action::Check, "./-x", false, false},
        {{"--check", "--json", "some/folder"}, Action::Check, "some/folder", false, false, true},
        {{"--json", "--check"}, Action::Check, "", false, false, true},
        {{"--json"}, Action::Error, "", false, false, true},
        {{"--check", "a", "b"}, Action::Error, "a", false, false},
        {{"--profile"}, Action::Run, "", true, false},
        {{"--profile", "--show-hitboxes"}, Action::Run, "", true, true},
        {{"--watch"}, Action::Run, "", false, false, false, true},
        {{"--watch", "--profile"}, Action::Run, "", true, false, false, true},
        {{"--bogus"}, Action::Error, "", false, false},
        {{"extra"}, Action::Error, "", false, false},
    };
    for (const Case& c : cases) {
        const CommandLineOptions o = parseCommandLine(c.args);
        // An empty argument list would leave the failure message without a label, hence "(none)".
        std::string name = c.args.empty() ? "(none)" : "";
        for (const std::string& a : c.args) name += a + " ";
        EXPECT_EQ(o.action, c.action) << name;
        EXPECT_EQ(o.checkFolder, c.folder) << name;
        EXPECT_EQ(o.profile, c.profile) << name;
        EXPECT_EQ(o.showHitboxes, c.hitboxes) << name;
        EXPECT_EQ(o.json, c.json) << name;
        EXPECT_EQ(o.watch, c.watch) << name;
    }
    EXPECT_EQ(parseCommandLine({"--bogus"}).error, "unknown option: --bogus");
}

TEST(CommandLine, DataNamesAFolder) {
    struct Case {
        std::vector<std::string> args;
        Action action;
        std::string folder;
        bool hitboxes;
    };
    // A missing folder and an empty one are both errors, and both must leave dataFolder empty. An
    // option given before "--data" keeps its effect.
    const Case cases[] = {
        {{"--data", "games/tavik"}, Action::Run, "games/tavik", false},
        {{"--show-hitboxes", "--data", "x"}, Action::Run, "x", true},
        {{"--data"}, Action::Error, "", false},
        {{"--data", ""}, Action::Error, "", false},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const std::string& a : c.args) name += a + " ";
        const CommandLineOptions o = parseCommandLine(c.args);
        EXPECT_EQ(o.action, c.action) << name;
        EXPECT_EQ(o.dataFolder, c.folder) << name;
        EXPECT_EQ(o.showHitboxes, c.hitboxes) << name;
    }
    EXPECT_EQ(parseCommandLine({"--data"}).error, "--data needs a folder");
}

TEST(CommandLine, HelpNamesEveryOption) {
    const std::string help = usageText("tg-launcher");
    // F11 is a key and no option, but the help must name it too.
    for (const char* option : {"--help", "--version", "--check [FOLDER]", "--json", "--data FOLDER", "--profile",
                               "--show-hitboxes", "--watch", "F11"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    // The version alone: a build date would tell two equal builds apart.
    EXPECT_EQ(versionText(), "tg-launcher 1.0.0\n");
}

}  // namespace
