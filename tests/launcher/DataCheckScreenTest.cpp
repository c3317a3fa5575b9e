// What the player would see, measured on what the engine built from the
// data: each edit of the bundled tree gives exactly the one line that says
// so, at the key that placed or defined the thing (or no line, where the
// player sees nothing wrong). Sizes come from the bundled font, so labels
// are matched by pattern.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/DataValidator.h"
#include "tests/launcher/LauncherTree.h"

namespace {

// One text replacement in a file of the tree. The first place where from occurs is the one
// changed, so from has to be long enough to pick the right spot: "topLeft = 6, 6" stands in both
// menuButtonFace and languageButtonFace, and the bottomRight line after it tells them apart.
struct Edit {
    const char* file;
    const char* from;
    const char* to;
};

// The edits of a case go into one tree in order, so a later edit sees what an earlier one wrote.
// Because line is a regular expression, dots, brackets and parentheses meant as text are escaped,
// and label sizes, which hang on the font, stand as \d+.
struct Seen {
    const char* what;
    std::vector<Edit> edits;
    const char* line;  // a pattern of the one expected line; empty: none
};

// Gives one line per problem and no summary, so a tree without problems gives the empty string.
std::string reportOf(const std::string& folder) {
    DataCheckResult result = checkDataTree(folder);
    result.folder.clear();
    std::ostringstream out;
    for (const DataProblem& p : result.problems) out << describeProblem(p) << "\n";
    return out.str();
}

// A case fails when the check stays silent, when it tells one mistake twice and when the edit sets
// off a second, unrelated line.
TEST(DataCheckScreen, WhatThePlayerWouldSeeIsToldOnce) {
    const char* objects = "resources/launcher/launcher.objects";
    const char* menu = "resources/launcher/menu_eng.scene";
    const char* hitboxes = "resources/launcher/buttons.hitboxes";
    // The numbers follow from the data. A 380 x 54 button at 800, 195 ends at 1180, 249, which is
    // 220 past a screen 960 wide. The face from 6, 6 to 374, 48 measures 368 x 42. With an offset
    // of 100 down, quit starts at 543, below a screen 540 high, and the line goes to the offset,
    // not to quit. Columns count characters, not bytes: in "label = Kilépés ✓" the mark is the
    // 17th, though é takes two bytes. In a list the column is that of the faulty entry: balls
    // starts at 26, after titleHun.
    const Seen cases[] = {
        {"a label wider than its button's face",
         {{objects, "label = Tavik Molvár – Pelodin", "label = Tavik Molvár – Pelodin, the long journey home"}},
         R"(resources/launcher/launcher\.objects:61:9: warning: \[labelGame2\] label: the label is \d+ x \d+ px, wider than )"
         R"(the face \(the hitbox\) of the button it is on \(368 x 42 px, \[game2\] in resources/launcher/menu_hun\.scene\); )"
         R"(it reaches past its edges)"},
        {"a label wrapped so narrow that it is taller than its button",
         {{objects, "[labelGame3]\nfontName = menuFont\n", "[labelGame3]\nfontName = menuFont\nlabelWidth = 60\n"}},
         R"(resources/launcher/launcher\.objects:66:9: warning: \[labelGame3\] label: the label is \d+ x \d+ px, taller than )"
         R"(the face .*)"},
        {"characters the font lacks, told at the first",
         {{objects, "label = Kilépés", "label = Kilépés ✓ 漢 ✓"}},
         R"(resources/launcher/launcher\.objects:73:17: warning: \[labelQuitHun\] label: the font menuFont \()"
         R"(resources/fonts/OpenSans-Semibold\.ttf\) has no '✓' \(U\+2713\), '漢' \(U\+6F22\); the player sees an empty )"
         R"(box in its place)"},
        {"a button partly off the screen",
         {{menu, "position = 290, 195", "position = 800, 195"}},
         R"(resources/launcher/menu_eng\.scene:17:12: warning: \[game1\] position: the object reaches past the screen's )"
         R"(right edge by 220 px \(at rest it covers 800, 195 to 1180, 249; the screen is 960 x 540\); the player sees it cut)"},
        {"a picture wholly off the screen",
         {{menu, "position = 347, 14", "position = -400, 14"}},
         R"(resources/launcher/menu_eng\.scene:10:12: warning: \[title\] position: the object lies wholly outside the screen )"
         R"(\(at rest it covers -400, 14 to -134, 131; the screen is 960 x 540\); the player never sees it)"},
        {"a scene's offset that moves its objects off the screen",
         {{menu, "catchAllInput = false", "catchAllInput = false\npositionOffset = 0, 100"}},
         R"(resources/launcher/menu_eng\.scene:7:18: warning: \[Config\] positionOffset: with the scene's offset \(0, 100\), )"
         R"(\[quit\] lies wholly outside the screen \(at rest it covers 290, 543 to 670, 597; the screen is 960 x 540\); )"
         R"(the player never sees it)"},
        {"a scene that slides in from below and comes to rest on the screen",
         {{menu, "catchAllInput = false",
           "catchAllInput = false\npositionOffset = 0, 0\nslidingSpeed = 0, -600\nslidingDistance = 0, 540"}},
         ""},
        {"a picture that moves in from off the screen",
         {{menu, "position = 347, 14", "position = -400, 14\nvelocity = 50, 0"}},
         ""},
        {"a hitbox larger than its sprite",
         {{hitboxes, "bottomRight = 374, 48", "bottomRight = 400, 48"}},
         R"(resources/launcher/buttons\.hitboxes:4:15: warning: \[menuButtonFace\] bottomRight: the hitbox \(6, 6 to 400, 48\) )"
         R"(reaches outside the sprite menuButtonHover \(380 x 54 px\) that names it; the pointer and collisions meet it )"
         R"(where the sprite shows nothing)"},
        {"a hitbox before its sprite's corner",
         {{hitboxes, "topLeft = 6, 6\nbottomRight = 144", "topLeft = -6, 6\nbottomRight = 144"}},
         R"(resources/launcher/buttons\.hitboxes:7:11: warning: \[languageButtonFace\] topLeft: the hitbox \(-6, 6 to 144, 34\) )"
         R"(reaches outside the sprite langEngHover \(150 x 40 px\) .*)"},
        {"a hitbox turned inside out",
         {{hitboxes, "topLeft = 6, 6\nbottomRight = 374, 48", "topLeft = 374, 48\nbottomRight = 6, 6"}},
         R"(resources/launcher/buttons\.hitboxes:4:15: warning: \[menuButtonFace\] bottomRight: the hitbox is empty: its bottom )"
         R"(right \(6, 6\) is not right of and below its top left \(374, 48\); the pointer and collisions never meet it)"},
        {"a button whose command no menu takes",
         {{menu, "sceneMessageData = MENU1, 1", "sceneMessageData = MENU7, 1"}},
         R"(resources/launcher/menu_eng\.scene:16:20: warning: \[game1\] sceneMessageData: no scene takes the message MENU7 )"
         R"(for menu 1 \(a menu takes MENU5, its entries' commands and SWITCH_TO_<code>\); a click on the button does nothing)"},
        {"a button for a menu number no menu has",
         {{menu, "sceneMessageData = MENU1, 1", "sceneMessageData = MENU1, 4"}},
         R"(resources/launcher/menu_eng\.scene:16:20: warning: \[game1\] sceneMessageData: no scene takes the message MENU1 )"
         R"(for menu 4 .*)"},
        {"a new command with a program of its own",
         {{menu, "sceneMessageData = MENU1, 1", "sceneMessageData = MENU7, 1\nprogram = EngTavikGame/Other.EXE"}},
         ""},
        {"a collision group that no object is in",
         {{objects, "[titleHun]\ntype = BasicObject\n", "[titleHun]\ntype = BasicObject\ncollidesWith = titleHun, balls\n"}},
         R"(resources/launcher/launcher\.objects:14:26: error: \[titleHun\] collidesWith: no colliding object is in group )"
         R"(balls; the name is ignored)"},
    };
    // Three cases expect silence: the sliding scene, the picture with a velocity and the button
    // with a program of its own. They keep the check from warning about data that looks wrong at
    // first sight but ends up working for the player.
    for (const Seen& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a tree of its own, so the edits of one do not show in the report of the
        // next.
        LauncherTree tree("screen");
        for (const Edit& edit : c.edits) {
            std::string text = tree.read(edit.file);
            const size_t at = text.find(edit.from);
            // An edit whose from no longer occurs would leave the tree as it was, and a case that
            // expects no line would then pass without testing its edit. Stopping here shows that
            // the table must follow a change of the bundled data.
            ASSERT_NE(at, std::string::npos) << edit.from;
            text.replace(at, std::string(edit.from).size(), edit.to);
            tree.write(edit.file, text);
        }
        const std::string all = reportOf(tree.dir().string());
        // An empty pattern is handled apart, because with the line end added below it would ask
        // for a report of one empty line instead of no report.
        if (!*c.line) {
            EXPECT_EQ(all, "");
            continue;
        }
        // regex_match must cover the whole report, so a second problem line fails the case. A ".*"
        // in a pattern cannot hide one either, since the dot does not match a line end.
        EXPECT_TRUE(std::regex_match(all, std::regex(std::string(c.line) + "\n"))) << all;
    }
}

}  // namespace
