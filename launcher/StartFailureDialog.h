#pragma once
// The dialog that tells the player a program of the menu did not start: a
// window scene of the starting act (its frame built by the dialog builder
// from the scene file), hidden until a menu of its language tells it a
// failure, whose text then names what is missing. Its close button hides
// it again by mouse, Return, Escape or the controller; while it shows it
// takes every input, so the menu below waits.
//
// Scene file keys in "Config", besides an object scene's:
//   language: the menus whose failures it tells;
//   notFoundText, noOpenerText, failedText: the text for a target that is
//     not there, for a file nothing can open, and for a start the system
//     refused; "%s" in it stands for the target;
//   textFont: the font's name; textPosition: the centre of the text's top
//   edge; textWidth: where its lines wrap (0: no wrapping).
#include <string>

#include "engine/core/Platform.h"
#include "engine/scenes/WindowScene.h"

class ObjectBase;

class StartFailureDialog : public WindowScene {
public:
    // The scene, hidden, and its texts.
    ReturnCode load(const std::string& fileName) override;
    // Its own close (the close button's message) hides it; a close of
    // another scene is left to that scene.
    int handleSceneMessage(SceneMsg& message) override;
    bool takesSceneMessage(const SceneMsg& message) const override;
    // Return and the controller's A close it also when the pointer took
    // the focus away.
    int handleMenuAction(MenuAction action, const SDL_Event& event) override;

    // Shows the dialog with the text for the failure, the focus on its
    // close button.
    void tell(const platform::StartResult& result);
    bool shown() const { return props.isSet(SCENE_ENABLED); }

    std::string language;

private:
    void hide();

    std::string patterns_[3];
    std::string fontName_;
    float textPosition_[2]{0.0f, 0.0f};
    int textWidth_ = 0;
    // The text object of the failure told last (in the object list).
    ObjectBase* text_ = nullptr;
};

// The dialog of the language, or null.
StartFailureDialog* startFailureDialogFor(const std::string& language);
// A dialog shows now: a second one is not laid over it.
bool startFailureBeingTold();
// The built-in words, for a menu without a dialog of its own: Hungarian for
// "HUN", English otherwise.
void tellStartFailureInAMessageBox(const platform::StartResult& result, const std::string& language);
// "%s" in `pattern` replaced by `target` (once; text without it is kept).
std::string failureText(const std::string& pattern, const std::string& target);
