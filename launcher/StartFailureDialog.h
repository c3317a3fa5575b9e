#pragma once
// The dialog that tells the player a program of the menu did not start: a
// window scene (its frame built by the dialog builder from the scene file)
// whose text names what is missing, in the menu's language. Its close
// button closes it by mouse, Return, Escape or the controller; while it is
// open it takes every input, so the menu below waits.
//
// Scene file keys in "Config", besides an object scene's:
//   notFoundText, noOpenerText, failedText: the text for a target that is
//     not there, for a file nothing can open, and for a start the system
//     refused; "%s" in it stands for the target;
//   textFont: the font's name; textPosition: the centre of the text's top
//   edge; textWidth: where its lines wrap (0: no wrapping).
#include <string>

#include "engine/core/Platform.h"
#include "engine/scenes/WindowScene.h"

class StartFailureDialog : public WindowScene {
public:
    StartFailureDialog();
    ~StartFailureDialog() override;
    // The scene, its text for the failure waiting to be told (which it
    // takes), and the focus on its close button.
    ReturnCode load(const std::string& fileName) override;
    // Return and the controller's A close it also when the pointer took
    // the focus away.
    int handleMenuAction(MenuAction action, const SDL_Event& event) override;
};

// The failure the next dialog tells, and the menu language it is told in.
void setPendingStartFailure(const platform::StartResult& result, const std::string& language);
// A failure waits for its dialog, or a dialog is open: a second one is not
// stacked on it.
bool startFailureBeingTold();
// The failure still waits after its dialog's act was loaded: the act did
// not give a dialog. Told in a message box then.
void tellPendingStartFailureIfUntold();
// The built-in words, for a menu without a dialog of its own: Hungarian for
// "HUN", English otherwise.
void tellStartFailureInAMessageBox(const platform::StartResult& result, const std::string& language);
// "%s" in `pattern` replaced by `target` (once; text without it is kept).
std::string failureText(const std::string& pattern, const std::string& target);
