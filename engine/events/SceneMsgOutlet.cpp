/*
 * Keeps one program-wide connection to a message registry and a queue, and passes posted messages
 * through it. The three pointers are set and cleared together, and the registry pointer tells
 * whose connection it is.
 */
#include "engine/events/SceneMsgOutlet.h"

#include "engine/core/Log.h"

namespace {
const SceneMsgBuilder* connectedTypes = nullptr;
SceneMsgOutlet::PostFunction connectedPost = nullptr;
void* connectedReceiver = nullptr;
}  // namespace

void SceneMsgOutlet::connect(const SceneMsgBuilder* types, PostFunction post, void* receiver) {
    connectedTypes = types;
    connectedPost = post;
    connectedReceiver = receiver;
}

void SceneMsgOutlet::disconnect(const SceneMsgBuilder* types) {
    // After connect(A) and connect(B), disconnect(A) finds B here and changes nothing.
    if (connectedTypes != types) return;
    connectedTypes = nullptr;
    connectedPost = nullptr;
    connectedReceiver = nullptr;
}

const SceneMsgBuilder* SceneMsgOutlet::messageTypes() {
    if (!connectedTypes) logMessage(LOG_ERROR, "SceneMsgOutlet::messageTypes", "No scene message registry is connected.");
    return connectedTypes;
}

void SceneMsgOutlet::post(SceneMsg* message) {
    if (!message) return;
    if (!connectedPost) {
        logMessage(LOG_ERROR, "SceneMsgOutlet::post", "No message queue is connected, scene message dropped: %s",
                   message->id.name.c_str() ? message->id.name.c_str() : "");
        // The caller gave the message away by posting it, so nobody else would free it.
        delete message;
        return;
    }
    connectedPost(connectedReceiver, message);
}
