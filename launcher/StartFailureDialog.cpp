#include "launcher/StartFailureDialog.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/data/INIReader.h"
#include "engine/loaders/ObjectSceneFileLoader.h"
#include "engine/media/FontManager.h"
#include "engine/objects/BasicObject.h"

namespace {

struct PendingFailure {
    bool waiting = false;
    platform::StartResult result;
    std::string language;
};
PendingFailure pending;
int openDialogs = 0;

using Outcome = platform::StartResult::Outcome;

const char* patternKey(Outcome outcome) {
    switch (outcome) {
        case Outcome::NOT_FOUND: return "notFoundText";
        case Outcome::NO_OPENER: return "noOpenerText";
        default: return "failedText";
    }
}

}  // namespace

std::string failureText(const std::string& pattern, const std::string& target) {
    const std::string::size_type at = pattern.find("%s");
    if (at == std::string::npos) return pattern;
    return pattern.substr(0, at) + target + pattern.substr(at + 2);
}

void setPendingStartFailure(const platform::StartResult& result, const std::string& language) {
    pending.waiting = true;
    pending.result = result;
    pending.language = language;
}

bool startFailureBeingTold() { return pending.waiting || openDialogs > 0; }

void tellPendingStartFailureIfUntold() {
    if (!pending.waiting) return;
    pending.waiting = false;
    logMessage(LOG_ERROR, "StartFailureDialog::tell", "The failure dialog did not open; a message box tells it.");
    tellStartFailureInAMessageBox(pending.result, pending.language);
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

StartFailureDialog::StartFailureDialog() { ++openDialogs; }

StartFailureDialog::~StartFailureDialog() { --openDialogs; }

ReturnCode StartFailureDialog::load(const std::string& fileName) {
    ObjectSceneFileLoader loader(sceneId);
    const ReturnCode result = loader.processFile(fileName);
    ObjectSceneData data;
    loader.takeResults(data);
    adopt(data);
    INIReader* reader = loader.getReaderObject();
    if (result != rc::OK || !reader || !reader->setSection(1, "Config")) return result;

    // Every key is read, so that a data check sees them all whatever failed.
    std::string patterns[3];
    const Outcome outcomes[3] = {Outcome::NOT_FOUND, Outcome::NO_OPENER, Outcome::FAILED};
    for (int i = 0; i < 3; ++i) reader->getString(patternKey(outcomes[i]), patterns[i], 1);
    std::string fontName;
    reader->getString("textFont", fontName, 1);
    float centreX = 0.0f, top = 0.0f;
    reader->getVectorReal("textPosition", centreX, top, 1);
    int width = 0;
    reader->getInt("textWidth", width, 0);

    if (pending.waiting) {
        pending.waiting = false;
        int index = 2;
        for (int i = 0; i < 3; ++i)
            if (outcomes[i] == pending.result.outcome) index = i;
        FontManager* fonts = FontManager::getInstance();
        znFont* font = fonts && !fontName.empty() ? fonts->getFont(fontName) : nullptr;
        if (font && objects) {
            const int32_t previousWrap = fonts->wrapWidth;
            fonts->wrapWidth = width > 0 ? width : 0;
            std::unique_ptr<BasicObject> text(fonts->createTextObject(failureText(patterns[index], pending.result.target), font));
            fonts->wrapWidth = previousWrap;
            text->props.sceneId = sceneId;
            text->setPosition(centreX - static_cast<float>(text->destRect.w / 2), top);
            objects->push_back(text.release());
        }
    }
    // Return and the controller's A close it at once.
    if (objects)
        if (ObjectBase* close = backButton()) menuFocus.focus(close);
    return result;
}

int StartFailureDialog::handleMenuAction(MenuAction action, const SDL_Event& event) {
    if (action == MenuAction::ACTIVATE && props.isSet(SCENE_ENABLED) && objects && !menuFocus.focused(*objects)) {
        if (ObjectBase* close = backButton()) {
            close->onClick(event);
            return 1;
        }
    }
    return WindowScene::handleMenuAction(action, event);
}
