/*
 * Renders a label through the font manager and checks that the result is a BasicObject whose
 * sprite keeps a single owner, even after the object is assigned to another.
 */
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/media/FontManager.h"
#include "engine/objects/BasicObject.h"
#include "tests/engine/objects/ObjectTestSupport.h"

namespace {

TEST(TextObjectTest, LabelIsABasicObjectOwningItsRenderedSprite) {
    ASSERT_EQ(TTF_Init(), 0);
    objtest::Screen screen(64, 32);
    FontManager* fonts = FontManager::createManager();
    fonts->setRenderer(screen.renderer);
    znFont font;
    font.fileName = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    font.pointSize = 12;
    font.quality = znFont::NICE;
    font.fontColor = SDL_Color{255, 255, 255, 255};
    fonts->addFont("label", font);

    std::unique_ptr<BasicObject> label(fonts->createTextObject("Hi", fonts->getFont("label")));
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->typeName.c_str(), "BasicObject");
    EXPECT_EQ(label->ownsSprite, 1);
    ASSERT_NE(label->sprite, nullptr);
    ASSERT_NE(label->sprite->texture, nullptr);
    EXPECT_GT(label->destRect.w, 0);
    // Equal widths mean the text is drawn unscaled.
    EXPECT_EQ(label->destRect.w, label->sprite->srcRect.w);

    // An instance shares the label's sprite and leaves its deletion to it.
    BasicObject instance;
    instance.typeName = "BasicObject";
    instance = *label;
    EXPECT_EQ(instance.sprite, label->sprite);
    EXPECT_EQ(instance.ownsSprite, 0);

    // The label goes first, while the font manager, SDL_ttf and the screen's renderer still exist.
    // The instance still holds the sprite pointer, but its ownsSprite is 0 and the test does not
    // use it again.
    label.reset();
    FontManager::destroyManager();
    TTF_Quit();
}

}  // namespace
