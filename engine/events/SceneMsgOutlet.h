#pragma once
// Where objects below the scene layer (menu buttons) send scene messages:
// the act manager connects its message type registry and its message queue
// here while it exists, so the object classes need not know it.
#include "engine/events/SceneMsg.h"
#include "engine/events/SceneMsgBuilder.h"

class SceneMsgOutlet {
public:
    // Appends a message to the receiver's queue, which takes ownership.
    using PostFunction = void (*)(void* receiver, SceneMsg* message);

    // Connects a registry and a receiver's queue, replacing the ones
    // connected before.
    static void connect(const SceneMsgBuilder* types, PostFunction post, void* receiver);
    // Disconnects, but only when `types` is the registry connected now, so
    // an older owner going away cannot cut off a newer one.
    static void disconnect(const SceneMsgBuilder* types);

    // The connected message type registry, or null (logged).
    static const SceneMsgBuilder* messageTypes();
    // Hands the message to the connected queue. Without a queue the message
    // is deleted and the loss logged.
    static void post(SceneMsg* message);
};
