// The act manager: act loading and scene ids, the integrity check, the walks
// over a stack with failed entries, message routing, removal.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/collision/ObjectCollisionPropsProcessor.h"
#include "engine/collision/SceneCollisionPropsProcessor.h"
#include "engine/core/Log.h"
#include "engine/events/EventManager.h"
#include "engine/objects/ObjectManager.h"
#include "engine/scenes/ActManager.h"
#include "tests/engine/scenes/SceneTestSupport.h"
#include "tests/support/LogCapture.h"

using namespace scenetest;

namespace {

// Stands in for the real detector and writes each call as text, such as "end 2" or "detect 16".
// The manager takes ownership of the detector, so the log is a vector held by the test, which can
// still read it afterwards.
class RecordingDetector : public CollisionDetectorBase {
public:
    explicit RecordingDetector(std::vector<std::string>& log) : log_(log) {}
    void setEndSceneIndex(int32_t index) override { log_.push_back("end " + std::to_string(index)); }
    void detectCollisions(uint32_t ms) override { log_.push_back("detect " + std::to_string(ms)); }

private:
    std::vector<std::string>& log_;
};

class ActManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL_PushEvent needs the event subsystem, which the input tests use to feed handleEvents.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
        EventManager::createManager();
        ObjectManager::createManager();
        SceneCollisionPropsProcessor::createManager();
        ObjectCollisionPropsProcessor::createManager();
        // Set before the act manager exists, so that acts come from the fake source.
        ActManager::setActLoaderFactory(&makeFakeSource);
        acts = ActManager::createManager();
        acts->registerSceneType("Probe", new SceneFactory<ProbeScene>());
        // The journal is not part of the fixture, so entries left by an earlier test are removed
        // here.
        journal().clear();
    }
    // Takes the managers down in the reverse of their creation order, the act manager with its
    // scenes first. The loader factory is static state and is reset as well.
    void TearDown() override {
        ActManager::destroyManager();
        ObjectCollisionPropsProcessor::destroyManager();
        SceneCollisionPropsProcessor::destroyManager();
        ObjectManager::destroyManager();
        EventManager::destroyManager();
        ActManager::setActLoaderFactory(nullptr);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // Describes an act in nextAct() and loads it. Scene names count from 1 within the act, so
    // load("A", {"a1", "a2"}) gives A_S1 and A_S2, while scene ids start at 0 and run on across
    // acts. The file string picks the probe's behaviour, such as "fail" or "takes".
    void load(const std::string& actName, const std::vector<std::string>& files, const std::string& type = "Probe") {
        nextAct().name = actName;
        // nextAct() is reused, so without this a second load would also bring the scenes of the
        // first.
        nextAct().scenes.clear();
        for (size_t i = 0; i < files.size(); ++i)
            nextAct().scenes.push_back({actName + "_S" + std::to_string(i + 1), type, files[i], {}});
        acts->loadAct(actName + ".act", nullptr);
        acts->deleteActLoader();
    }

    // Scene ids of the stack, bottom first; -1 for a null entry.
    std::vector<int> stackIds() const {
        std::vector<int> ids;
        for (size_t i = 0; i < acts->sceneCount(); ++i) ids.push_back(acts->sceneAt(i) ? acts->sceneAt(i)->sceneId : -1);
        return ids;
    }

    // Goes from index 0 upwards, so the top scene is drawn last, and steps over the null entries
    // that failed scenes leave.
    void drawAll() {
        for (size_t i = 0; i < acts->sceneCount(); ++i)
            if (Scene* scene = acts->sceneAt(i)) scene->draw();
    }

    // SDL copies a pushed event into its queue, so a local one is enough. SDL_MOUSEBUTTONUP is
    // 1026, the number seen in the journal.
    static void pushClick() {
        SDL_Event click;
        SDL_zero(click);
        click.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&click);
    }

    ActManager* acts = nullptr;
};

TEST_F(ActManagerTest, SecondActStacksOnTopWithRunningIdsAndOnlyItTakesPartInCollision) {
    std::vector<std::string> detector;
    acts->setCollisionDetector(std::make_unique<RecordingDetector>(detector));
    load("A", {"a1", "a2"});
    load("B", {"b1"});
    EXPECT_EQ(stackIds(), (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(acts->acts.acts.size(), 2u);
    EXPECT_EQ(acts->acts.acts[0]->sceneIds, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(acts->acts.acts[1]->sceneIds, (std::vector<int32_t>{2}));
    // This is the lowest stack index of the newest act: A fills indices 0 and 1, so B starts at 2.
    EXPECT_EQ(acts->collisionEndSceneIndex(), 2);
    EXPECT_EQ(detector.back(), "end 2");

    // S3 gets input first and is drawn last; the step ends with detection.
    pushClick();
    acts->handleEvents();
    drawAll();
    acts->update(16);
    // Input and updates run from the top of the stack down, drawing from the bottom up.
    EXPECT_EQ(journal(), (std::vector<std::string>{"2:event 1026", "1:event 1026", "0:event 1026", "0:draw", "1:draw", "2:draw",
                                                   "2:update 16", "1:update 16", "0:update 16"}));
    EXPECT_EQ(detector.back(), "detect 16");
}

TEST_F(ActManagerTest, IntegrityCheckKeepsTheActOnlyWhenTheFailedSceneWasFirst) {
    struct Case {
        std::vector<std::string> files;
        std::vector<int> stack;
        bool actKept;
        const char* message;
    };
    // A failed scene leaves a null entry but still uses up its id. In the first case ids 1 and 2
    // remain, which are consecutive, so the act stays. In the second, ids 0 and 2 remain: 0 stands
    // where 1 is expected, and the act is dropped from the list although its scenes stay on the
    // stack.
    const Case cases[] = {
        {{"fail", "s2", "s3"}, {-1, 1, 2}, true, nullptr},
        {{"s1", "fail", "s3"}, {0, -1, 2}, false, "SceneID is invalid: 0 should be 1, for act: A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files[0] + "," + c.files[1]);
        // Restarting the fixture by hand gives each case new managers, so ids begin at 0 again.
        // The last SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        tgtest::LogCapture log;
        load("A", c.files);
        EXPECT_EQ(stackIds(), c.stack);
        EXPECT_EQ(acts->acts.acts.size(), c.actKept ? 1u : 0u);
        // The name is cut before its number so that it matches A_S1 in the first case and A_S2 in
        // the second.
        EXPECT_EQ(log.count("Couldn't register scene: A_S"), 1) << log.dump();
        if (c.message) {
            EXPECT_EQ(log.count(c.message), 1) << log.dump();
            EXPECT_EQ(log.count("SceneID is invalid:"), 1) << log.dump();
        }

        // Every later walk passes the empty entry.
        pushClick();
        acts->handleEvents();
        drawAll();
        acts->postMessage(textMessage("hello", 1));
        acts->update(5);
        acts->removeScene(2);
        acts->destroyAllScenes();
        // sceneCount() includes null entries, so zero means that these are gone too, as are the
        // scenes whose act was dropped.
        EXPECT_EQ(acts->sceneCount(), 0u);
    }
}

TEST_F(ActManagerTest, UnknownSceneTypeConsumesNoIdAndIsLogged) {
    tgtest::LogCapture log;
    load("A", {"x"}, "NoSuchScene");
    load("B", {"y"});
    // The unknown type leaves a null entry but, unlike a scene that fails to load, uses no id: the
    // next scene gets 0.
    EXPECT_EQ(stackIds(), (std::vector<int>{-1, 0}));
    EXPECT_EQ(log.count("Scene type is not registered: NoSuchScene. Scene filename: x, Scene name: A_S1"), 1) << log.dump();
}

TEST_F(ActManagerTest, BroadcastReachesEveryoneAndPlainMessagesStopAtTheFirstHandler) {
    load("A", {"takes1", "plain", "takes3"});
    acts->postMessage(textMessage("first"));
    acts->postMessage(textMessage("all", 1));
    // Drops what was recorded so far, so the journal starts with the routing done by update().
    journal().clear();
    acts->update(1);
    // One delivery of "first" plus three of "all" make four entries; the scene updates come after
    // them.
    const std::vector<std::string> routed(journal().begin(), journal().begin() + 4);
    // The second argument of textMessage marks a broadcast. Scene 2 takes "first", which ends its
    // way, yet "all" passes the same scene and goes on to 1 and 0.
    EXPECT_EQ(routed, (std::vector<std::string>{"2:msg first", "2:msg all", "1:msg all", "0:msg all"}));
}

TEST_F(ActManagerTest, ASenderNeverReceivesItsOwnMessage) {
    load("A", {"plain", "plain", "plain"});
    acts->sceneAt(1)->sendMessage(textMessage("from1", 1));
    acts->sceneAt(2)->sendMessage(textMessage("from2"));
    journal().clear();
    acts->update(1);
    const std::vector<std::string> routed(journal().begin(), journal().begin() + 4);
    // The routing order is not the sending order: the message of scene 2 goes out before that of
    // scene 1, although it was sent later. "from2" is no broadcast, but it skips its sender and
    // reaches 0 because scene 1 does not take it. "from1" goes to 2 and 0, passing over 1.
    EXPECT_EQ(routed, (std::vector<std::string>{"1:msg from2", "0:msg from2", "2:msg from1", "0:msg from1"}));
}

TEST_F(ActManagerTest, MessageDelayedByTwoStepsArrivesInTheThirdStep) {
    load("A", {"plain"});
    // A delay of 2 lets two whole steps go by, so the message is due in step 3. Step 4 checks that
    // it is not delivered again.
    acts->postDelayedMessage(textMessage("later"), 2);
    for (int step = 1; step <= 4; ++step) {
        journal().clear();
        acts->update(1);
        const bool arrived = std::count(journal().begin(), journal().end(), "0:msg later") == 1;
        EXPECT_EQ(arrived, step == 3) << "step " << step;
    }
}

TEST_F(ActManagerTest, RemovingTheMiddleSceneMovesTheTopDownAndDrawingStillWorks) {
    load("A", {"s1", "s2", "s3"});
    // The argument is a scene id, not a stack index, and the result is the act that held the
    // scene. Ids are not renumbered: scene 2 moves to index 1 and keeps its id.
    ActEntry* act = acts->removeScene(1);
    ASSERT_NE(act, nullptr);
    EXPECT_EQ(act->sceneIds, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(stackIds(), (std::vector<int>{0, 2}));
    journal().clear();
    drawAll();
    EXPECT_EQ(journal(), (std::vector<std::string>{"0:draw", "2:draw"}));

    tgtest::LogCapture log;
    // An unknown id returns null, logs one line and leaves the stack as it was.
    EXPECT_EQ(acts->removeScene(7), nullptr);
    EXPECT_EQ(log.count("SceneID not found in any act: 7"), 1);
    EXPECT_EQ(stackIds(), (std::vector<int>{0, 2}));
}

TEST_F(ActManagerTest, ASceneClosingItselfWhileHandlingAMessageLeavesAfterTheStep) {
    load("A", {"s1", "s2", "s3"});
    // The value is the id of the scene to close, here the scene's own.
    static_cast<ProbeScene*>(acts->sceneAt(1))->closeOnMessage = 1;
    acts->postMessage(textMessage("close", 1));
    journal().clear();
    acts->update(1);
    // Messages are routed before the updates. Scene 0 still gets the broadcast after scene 1 has
    // closed itself, but scene 1 gets no update in that step.
    EXPECT_EQ(journal(), (std::vector<std::string>{"2:msg close", "1:msg close", "0:msg close", "2:update 1", "0:update 1"}));
    EXPECT_EQ(stackIds(), (std::vector<int>{0, 2}));
}

TEST_F(ActManagerTest, RemoveTopActTakesTheNewestActAndCollisionFallsBackToTheActBelow) {
    std::vector<std::string> detector;
    acts->setCollisionDetector(std::make_unique<RecordingDetector>(detector));
    load("A", {"a1", "a2"});
    load("B", {"b1", "b2"});
    // The result is the number of scenes removed, and 0 once no act is left.
    EXPECT_EQ(acts->removeTopAct(), 2);
    EXPECT_EQ(stackIds(), (std::vector<int>{0, 1}));
    // Act A is the newest again and starts at the bottom of the stack, so the range reaches down
    // to index 0, and the detector is told.
    EXPECT_EQ(acts->collisionEndSceneIndex(), 0);
    EXPECT_EQ(detector.back(), "end 0");
    EXPECT_EQ(acts->removeTopAct(), 2);
    EXPECT_EQ(acts->removeTopAct(), 0);
    EXPECT_EQ(acts->sceneCount(), 0u);
}

TEST_F(ActManagerTest, SceneGetsTheCollisionMasksOfItsGroupAfterTheActLoads) {
    // The group collides with itself only, which is why its two masks must be equal below.
    SceneCollisionPropsProcessor::getInstance()->addSceneCollisionGroup(znCharStr("walls"), {znCharStr("walls")});
    load("A", {"group:walls", "plain"});
    ASSERT_NE(acts->sceneAt(0)->collisionProps, nullptr);
    // Checked on its own because two zero masks would also pass the equality test.
    EXPECT_NE(acts->sceneAt(0)->collisionProps->groupMask, 0u);
    EXPECT_EQ(acts->sceneAt(0)->collisionProps->collidesWithMask, acts->sceneAt(0)->collisionProps->groupMask);
    // A scene without a group gets no collision properties at all, so users of the pointer have to
    // expect null.
    EXPECT_EQ(acts->sceneAt(1)->collisionProps, nullptr);
}

TEST_F(ActManagerTest, ConsumedInputStopsAtTheFirstScene) {
    load("A", {"plain", "takes"});
    pushClick();
    acts->handleEvents();
    // Scene 1 is on top and takes the click, so scene 0 has no entry.
    EXPECT_EQ(journal(), (std::vector<std::string>{"1:event 1026"}));
}

// A key that means something to a menu is offered as that action first and
// then as the event; either taken, it goes no further down.
TEST_F(ActManagerTest, AMenuKeyIsOfferedAsItsActionThenAsItsEvent) {
    load("A", {"takes", "plain"});
    SDL_Event key;
    SDL_zero(key);
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_DOWN;
    // The event is copied into the queue, so the same struct can be changed and pushed again.
    SDL_PushEvent(&key);
    key.key.keysym.sym = SDLK_a;  // no menu action
    SDL_PushEvent(&key);
    acts->handleEvents();
    const std::string down = std::to_string(static_cast<int>(MenuAction::DOWN));
    // SDL_KEYDOWN is 768. For the down key scene 1 refuses both action and event, then scene 0
    // takes the action and is not offered the event. The second key has no action, so both scenes
    // see just the event.
    EXPECT_EQ(journal(), (std::vector<std::string>{"1:action " + down, "1:event 768", "0:action " + down, "1:event 768",
                                                   "0:event 768"}));
}

// Removing a scene below the newest act moves the act's scenes down one,
// and the collision range with them, whether it happens at once or at the
// end of a walk over the stack (a scene closing another one).
TEST_F(ActManagerTest, RemovingASceneBelowTheNewestActKeepsTheCollisionRangeOnIt) {
    for (const bool duringWalk : {false, true}) {
        SCOPED_TRACE(duringWalk ? "during a walk" : "at once");
        acts->destroyAllScenes();
        load("A", {"a1", "a2"});
        load("B", {"b1"});
        // Read from the scene because both rounds use the same manager, and the test does not
        // assume that ids restart at 0.
        const int32_t firstOfA = acts->sceneAt(0)->sceneId;
        ASSERT_EQ(acts->collisionEndSceneIndex(), 2);
        if (duringWalk) {
            // The top scene closes the bottom one while messages are being routed, so the removal
            // has to wait until the walk is over.
            static_cast<ProbeScene*>(acts->sceneAt(2))->closeOnMessage = firstOfA;
            acts->postMessage(textMessage("close", 1));
            acts->update(1);
        } else {
            acts->removeScene(firstOfA);
        }
        EXPECT_EQ(acts->sceneCount(), 2u);
        // Before, a1, a2 and b1 sit at 0, 1 and 2 and the range ends at 2. Without a1, b1 sits at
        // 1; an end index left at 2 would lie past the top of the stack.
        EXPECT_EQ(acts->collisionEndSceneIndex(), 1);
    }
}

}  // namespace
