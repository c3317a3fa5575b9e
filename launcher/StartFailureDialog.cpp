/*
 * Shows the player why a program did not start, either in a dialog scene of the menu's language or
 * in a plain message box with built-in words. Loading reads one text pattern per kind of failure
 * and leaves the scene hidden. Telling a failure replaces the previous text object, then enables
 * and shows the scene with the focus on its close button. The close message for this scene's own
 * id hides it again, and the scene stays loaded for the next failure. The enabled property doubles
 * as the record of whether the dialog is showing.
 */
#include "launcher/StartFailureDialog.h"

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/data/INIReader.h"
#include "engine/events/SceneMsg.h"
#include "engine/loaders/ObjectSceneFileLoader.h"
#include "engine/media/FontManager.h"
#include "engine/objects/BasicObject.h"
#include "engine/scenes/ActManager.h"

namespace {

using Outcome = platform::StartResult::Outcome;

// The order is shared with patternIndex and patterns_: a key moved here must move there too.
constexpr const char* kPatternKeys[3] = {"notFoundText", "noOpenerText", "failedText"};

int patternIndex(Outcome outcome) {
    switch (outcome) {
        case Outcome::NOT_FOUND: return 0;
        case Outcome::NO_OPENER: return 1;
        default: return 2;
    }
}

}  // namespace

// With "Missing: %s" and "a.exe", the mark is found at 9 and copying resumes at 11, giving
// "Missing: a.exe". The target is inserted as plain text, so a percent sign in it has no effect.
std::string failureText(const std::string& pattern, const std::string& target) {
    const std::string::size_type at = pattern.find("%s");
    if (at == std::string::npos) return pattern;
    return pattern.substr(0, at) + target + pattern.substr(at + 2);
}

// The first match in scene order wins; without an act manager the loop does not run and the result
// is null.
StartFailureDialog* startFailureDialogFor(const std::string& language) {
    ActManager* acts = ActManager::getInstance();
    for (size_t i = 0; acts && i < acts->sceneCount(); ++i)
        if (auto* dialog = dynamic_cast<StartFailureDialog*>(acts->sceneAt(i)); dialog && dialog->language == language)
            return dialog;
    return nullptr;
}

bool startFailureBeingTold() {
    ActManager* acts = ActManager::getInstance();
    for (size_t i = 0; acts && i < acts->sceneCount(); ++i)
        if (auto* dialog = dynamic_cast<StartFailureDialog*>(acts->sceneAt(i)); dialog && dialog->shown()) return true;
    return false;
}

void tellStartFailureInAMessageBox(const platform::StartResult& result, const std::string& language) {
    const bool hungarian = language == "HUN";
    const char* pattern = nullptr;
    switch (result.outcome) {
        case Outcome::NOT_FOUND:
            pattern = hungarian ? "A program nem indítható, mert nem található:\n%s" : "This cannot be started: it was not found.\n%s";
            break;
        case Outcome::NO_OPENER:
            pattern = hungarian ? "Nincs olyan program a gépen, amely megnyitná ezt:\n%s"
                                : "Nothing on this computer can open this file:\n%s";
            break;
        default:
            pattern = hungarian ? "A rendszer nem indította el ezt:\n%s" : "The system did not start this:\n%s";
            break;
    }
    platform::showErrorMessage("tg-launcher", failureText(pattern, result.target));
}

ReturnCode StartFailureDialog::load(const std::string& fileName) {
    ObjectSceneFileLoader loader(sceneId);
    const ReturnCode result = loader.processFile(fileName);
    ObjectSceneData data;
    loader.takeResults(data);
    adopt(data);
    // Done before the early return below, so a dialog that loaded only in part is not left
    // showing.
    hide();
    INIReader* reader = loader.getReaderObject();
    if (result != rc::OK || !reader || !reader->setSection(1, "Config")) return result;
    // Every key is read, so that a data check sees them all whatever failed.
    reader->getString("language", language, 1);
    for (int i = 0; i < 3; ++i) reader->getString(kPatternKeys[i], patterns_[i], 1);
    // Each mistake is told right after its key is read, so that it stands
    // at that key.
    if (reader->getString("textFont", fontName_, 1) == rc::OK) {
        const FontManager* fonts = FontManager::getInstance();
        if (fonts && !fonts->fonts.count(fontName_))
            logMessage(LOG_ERROR, "StartFailureDialog::load", "Couldn't find font named: %s; the dialog shows no text",
                       fontName_.c_str());
    }
    // The two numbers are the horizontal centre and the top edge of the text, not its top left
    // corner.
    reader->getVectorReal("textPosition", textPosition_[0], textPosition_[1], 1);
    if (reader->getInt("textWidth", textWidth_, 0) == rc::OK && textWidth_ < 0) {
        logMessage(LOG_ERROR, "StartFailureDialog::load", "Text width below 0: %d; the text is not wrapped", textWidth_);
        textWidth_ = 0;
    }
    return result;
}

// A dialog without an object list stays hidden, and nothing is told.
void StartFailureDialog::tell(const platform::StartResult& result) {
    if (!objects) return;
    if (text_) {
        // The pointer must leave the list before the object is deleted, or the scene would keep a
        // dangling pointer.
        objects->erase(std::remove(objects->begin(), objects->end(), text_), objects->end());
        delete text_;
        text_ = nullptr;
    }
    FontManager* fonts = FontManager::getInstance();
    znFont* font = fonts && !fontName_.empty() ? fonts->getFont(fontName_) : nullptr;
    if (font) {
        // The wrap width belongs to the shared font manager, so it is changed only while this text
        // is created and then put back; otherwise texts created later would wrap at this dialog's
        // width.
        const int32_t previousWrap = fonts->wrapWidth;
        fonts->wrapWidth = textWidth_ > 0 ? textWidth_ : 0;
        std::unique_ptr<BasicObject> text(
            fonts->createTextObject(failureText(patterns_[patternIndex(result.outcome)], result.target), font));
        fonts->wrapWidth = previousWrap;
        text->props.sceneId = sceneId;
        // Half the width is taken off to centre the text: at position 400, a text 200 wide starts
        // at 300.
        text->setPosition(textPosition_[0] - static_cast<float>(text->destRect.w / 2), textPosition_[1]);
        // From here the object is held by the list, with text_ as a second pointer to it that lets
        // the next call find and remove it.
        text_ = text.release();
        objects->push_back(text_);
    }
    // Reached without a font as well: the dialog then appears with its frame and no text.
    props.changeProp(SCENE_ENABLED, 1);
    props.changeProp(SCENE_VISIBLE, 1);
    // Return and the controller's A close it at once.
    if (ObjectBase* close = backButton()) menuFocus.focus(close);
}

void StartFailureDialog::hide() {
    props.changeProp(SCENE_ENABLED, 0);
    props.changeProp(SCENE_VISIBLE, 0);
    // A hidden dialog keeps no focused button; the next tell sets the focus anew.
    menuFocus.clear();
}

// Its own close hides it; another scene's close goes on to that scene (a
// dialog of another language must not take it as its own).
bool StartFailureDialog::takesSceneMessage(const SceneMsg& message) const {
    if (message.id.id != SCENE_MSG_CLOSE_SCENE.id) return WindowScene::takesSceneMessage(message);
    const auto* close = dynamic_cast<const SceneMsgCloseScene*>(&message);
    // Compares the scene the message names with this one, so several dialogs can be loaded at
    // once.
    return close && close->sceneId == sceneId;
}

int StartFailureDialog::handleSceneMessage(SceneMsg& message) {
    if (message.id.id != SCENE_MSG_CLOSE_SCENE.id) return WindowScene::handleSceneMessage(message);
    // Checked again here because a message may be handed straight to this method; 0 reports it as
    // not handled.
    if (!takesSceneMessage(message)) return 0;
    hide();
    return 1;
}

int StartFailureDialog::handleMenuAction(MenuAction action, const SDL_Event& event) {
    // With nothing focused, the close button is clicked directly. A focused object, a hidden
    // dialog or a missing close button leaves the action to the window scene.
    if (action == MenuAction::ACTIVATE && props.isSet(SCENE_ENABLED) && objects && !menuFocus.focused(*objects)) {
        if (ObjectBase* close = backButton()) {
            close->onClick(event);
            return 1;
        }
    }
    return WindowScene::handleMenuAction(action, event);
}
