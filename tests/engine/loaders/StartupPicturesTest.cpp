/*
 * Checks which picture files an act will need, as picturesOfAct lists them by walking data files
 * only: from the act's ordered scenes to each scene's sprite and object files, and from object
 * files on to sprite and animation files. Each test writes small text files into its own work
 * directory and compares the whole returned list, so order, duplicates and extra entries all
 * count. Input that can't be used must shorten the list and nothing more: the walk goes on with
 * the next name.
 */
#include "engine/loaders/StartupPictures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include <string>
#include <vector>

#include "tests/engine/data/ScopedWorkDir.h"
#include "tests/support/LogCapture.h"

namespace {

using Pictures = std::vector<std::string>;

class StartupPicturesTest : public ::testing::Test {
protected:
    tgtest::ScopedWorkDir dir;
    void write(const std::string& name, const std::string& text) const { dir.writeResource(name, text); }
    // The smallest sprite file that names a picture. The picture itself is never created: the
    // tests need only its name, which comes back with "resources/" put before it.
    void sprites(const std::string& name, const std::string& picture) const {
        write(name, "[TextureMapData]\nfilename = " + picture + "\n\n[whole]\ntopLeft = 0, 0\n");
    }
};

TEST_F(StartupPicturesTest, ListsThePicturesInTheOrderTheLoadersComeToThemEachOnce) {
    write("a.act",
          "[Config]\nname = A\norderOfScenes = back, mist, front, unlisted\n"
          "[back]\nsceneType = ObjectScene\nfilename = back.scene\n"
          "[mist]\nsceneType = ScrollableTiledScene\nfilename = mist.scene\n"
          "[front]\nsceneType = ObjectScene\nfilename = front.scene\n"
          "[notInTheOrder]\nsceneType = ObjectScene\nfilename = other.scene\n");
    // A scene's own sprite files come before its object files'.
    write("back.scene", "[Config]\nobjectFiles = back.objects\nspriteFiles = back.sprites\n[thing]\nobjectName = x\n");
    // The animation files are written first here, yet title.png is expected before buttons.png: an
    // object file's sprite files are taken before its animation files, whatever the order of the
    // keys.
    write("back.objects", "[Config]\nanimationFiles = buttons.anims\nspriteFiles = back.sprites, title.sprites\n");
    write("buttons.anims", "[SpriteSource]\nfilename = buttons.sprites\n[idle]\nsprites = b\n");
    write("mist.scene", "[Config]\nobjectFiles = mist.objects\norderOfMaps = m\n");
    write("mist.objects", "[Config]\nspriteFiles = mist.sprites\n");
    // Met before: nothing new; a sprite file whose picture another one cut.
    write("front.scene", "[Config]\nobjectFiles = back.objects\nspriteFiles = again.sprites\n");
    // Only a section that orderOfScenes doesn't name leads here, so images/other.png must stay out
    // of the list.
    write("other.scene", "[Config]\nspriteFiles = other.sprites\n");
    sprites("back.sprites", "images/back.png");
    sprites("title.sprites", "images/title.png");
    sprites("buttons.sprites", "images/buttons.png");
    sprites("mist.sprites", "images/mist.png");
    sprites("again.sprites", "images/back.png");
    sprites("other.sprites", "images/other.png");

    EXPECT_EQ(picturesOfAct("a.act"), (Pictures{"resources/images/back.png", "resources/images/title.png",
                                                 "resources/images/buttons.png", "resources/images/mist.png"}));
}

TEST_F(StartupPicturesTest, PassesOverWhatItCannotReadOrUnderstand) {
    // An empty act or scene text means that the file is not written for that case. The case
    // without an act file has to stay first, because the loop leaves an a.act behind from then on.
    const struct {
        const char* what;
        std::string act;
        std::string scene;
    } cases[] = {
        {"no act file", "", ""},
        {"an act without scenes", "[Config]\nname = A\n", ""},
        {"a scene without a type", "[Config]\norderOfScenes = s\n[s]\nfilename = s.scene\n", "[Config]\nspriteFiles = p.sprites\n"},
        {"a missing scene file", "[Config]\norderOfScenes = s\n[s]\nsceneType = ObjectScene\nfilename = gone.scene\n", ""},
        {"missing media files", "[Config]\norderOfScenes = s\n[s]\nsceneType = ObjectScene\nfilename = s.scene\n",
         "[Config]\nspriteFiles = gone.sprites, empty.sprites\nobjectFiles = gone.objects\n"},
        {"broken lines", "[Config]\norderOfScenes = s\n[s\nsceneType = ObjectScene\nfilename = s.scene\n",
         "[Config]\nspriteFiles = p.sprites\n"},
    };
    write("empty.sprites", "[TextureMapData]\n[whole]\ntopLeft = 0, 0\n");
    // A good sprite file, so that the cases with a missing type and a broken section header would
    // list p.png if the walk didn't stop at the fault.
    sprites("p.sprites", "p.png");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.act.empty()) write("a.act", c.act);
        if (!c.scene.empty()) write("s.scene", c.scene);
        EXPECT_EQ(picturesOfAct("a.act"), Pictures{});
        // Empties the act but leaves s.scene in place, so a later case can still find the scene
        // text of an earlier one. The missing scene case therefore names gone.scene instead.
        dir.write("resources/a.act", "");
    }
}

TEST_F(StartupPicturesTest, ReadsNeitherPipesNorFilesTooLargeForData) {
    write("a.act", "[Config]\norderOfScenes = s\n[s]\nsceneType = ObjectScene\nfilename = s.scene\n");
    // The good file comes last, which shows that the two refused ones don't end the walk.
    write("s.scene", "[Config]\nspriteFiles = pipe.sprites, large.sprites, p.sprites\n");
    sprites("p.sprites", "p.png");
    // A reader of the pipe would wait for a writer that never comes.
    ASSERT_EQ(mkfifo((dir.path() / "resources/pipe.sprites").c_str(), 0600), 0);
    sprites("large.sprites", "large.png");
    // Growing the file keeps its valid text at the start and fills the rest with zeros up to 5
    // MiB. Only the size can then be the reason why large.png is not listed.
    std::filesystem::resize_file(dir.path() / "resources/large.sprites", 5u * 1024 * 1024);
    EXPECT_EQ(picturesOfAct("a.act"), Pictures{"resources/p.png"});
}

TEST_F(StartupPicturesTest, AFileNamedByItselfIsReadOnce) {
    write("a.act", "[Config]\norderOfScenes = s\n[s]\nsceneType = ObjectScene\nfilename = s.scene\n");
    write("s.scene", "[Config]\nobjectFiles = o.objects\n");
    write("o.objects", "[Config]\nanimationFiles = o.anims\n");
    // An animation file whose sprite source is itself.
    write("o.anims", "[SpriteSource]\nfilename = o.anims\n[TextureMapData]\nfilename = o.png\n");
    // o.anims is met first as an animation file. Reading it again as its own sprite source would
    // add o.png, so the empty list shows that a name counts as read whichever kind of file it was
    // met as.
    EXPECT_EQ(picturesOfAct("a.act"), Pictures{});
}

}  // namespace
