// Act-change events: taken out of the queue each frame and carried out after
// the update, every mode, with bad requests changing nothing.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/EventManager.h"
#include "engine/mainloop/MainLoop.h"
#include "engine/scenes/ActManager.h"
#include "tests/engine/data/ScopedWorkDir.h"
#include "tests/support/LogCapture.h"

namespace {

// The custom step does nothing, so the tests see only the effect of the loop methods they call
// themselves.
class TestLoop final : public MainLoop {
public:
    void customCycleStep() override {}
};

// Provides a real main loop and three acts, A, B and C, with two scenes each. Tests queue change
// requests with post() and see their effect only after processActChanges().
class ActChange : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* act : {"A", "B", "C"}) {
            const std::string name(act);
            dir.writeResource(name + ".act", "[Config]\nname = " + name + "\norderOfScenes = " + name + "1, " + name +
                                                 "2\n[" + name + "1]\nsceneType = ObjectScene\nfilename = empty.scene\n[" +
                                                 name + "2]\nsceneType = ObjectScene\nfilename = empty.scene\n");
        }
        dir.writeResource("empty.scene", "[Config]\nenabled = true\n");
        ASSERT_EQ(loop.init(), MAINLOOP_OK);
        acts = ActManager::getInstance();
    }

    // Only queues the request; the act stack stays as it is until the loop processes its changes.
    void post(int32_t mode, const std::string& actName) {
        znEvent event;
        event.event.type = CHANGE_ACT;
        ActChangeData* data = event.actChange();
        data->mode = mode;
        data->actName = actName;
        EventManager::getInstance()->pushEventToQueue(event);
    }
    // Lists the stack from bottom to top as name and number of scenes, so A:2 is act A with both
    // its scenes.
    std::vector<std::string> actNames() const {
        std::vector<std::string> names;
        for (const auto& act : acts->acts.acts) names.push_back(act->name + ":" + std::to_string(act->sceneIds.size()));
        return names;
    }

    // Declared before the loop so that it is destroyed after it, and the files stay in place for
    // the loop's whole life.
    tgtest::ScopedWorkDir dir;
    TestLoop loop;
    ActManager* acts = nullptr;
};

TEST_F(ActChange, ModesAreCarriedOutInOrder) {
    loop.loadAct("A.act");
    post(ADD_ON_TOP, "B.act");
    post(ADD_ON_TOP, "C.act");
    post(REMOVE_FROM_TOP, "");
    // One call works through all three requests in the order they were posted: B is added, C is
    // added, then C is removed again.
    loop.processActChanges();
    EXPECT_EQ(actNames(), (std::vector<std::string>{"A:2", "B:2"}));
    EXPECT_EQ(acts->sceneCount(), 4u);
    EXPECT_FALSE(EventManager::getInstance()->isEventInQueue(CHANGE_ACT));

    post(DESTROY_OTHERS, "C.act");
    loop.processActChanges();
    EXPECT_EQ(actNames(), (std::vector<std::string>{"C:2"}));
    EXPECT_EQ(acts->sceneCount(), 2u);
    // Scene ids start at 0 and are not reused: A took 0 and 1, B 2 and 3, the first C 4 and 5, so
    // the new C has 6 and 7.
    EXPECT_EQ(acts->sceneAt(0)->sceneId, 6);

    // A scene removed on its own leaves the rest of its act to remove.
    acts->removeScene(7);
    // Act C still lists scene 7, which is already gone. Removing the act has to cope with that and
    // take away scene 6.
    post(REMOVE_FROM_TOP, "");
    loop.processActChanges();
    EXPECT_EQ(acts->sceneCount(), 0u);
}

TEST_F(ActChange, BadRequestsWarnAndChangeNothing) {
    loop.loadAct("A.act");
    // The messages contain the modes as numbers, so renumbering the constants means changing these
    // texts as well.
    const struct {
        int32_t mode;
        const char* act;
        const char* warning;
    } cases[] = {
        {ACT_CHANGE_NONE, "B.act", "Unsupported act change mode 3 (act: B.act); nothing changes."},
        {17, "B.act", "Unsupported act change mode 17"},
        {ADD_ON_TOP, "", "Act change mode 0 without an act name; nothing changes."},
        {DESTROY_OTHERS, "", "Act change mode 2 without an act name; nothing changes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning);
        tgtest::LogCapture log;
        post(c.mode, c.act);
        loop.processActChanges();
        EXPECT_EQ(log.countLevel(LOG_WARNING), 1) << log.dump();
        EXPECT_TRUE(log.contains(c.warning)) << log.dump();
        // All cases share one loop, so an unchanged stack is also the starting point for the next
        // case.
        EXPECT_EQ(actNames(), (std::vector<std::string>{"A:2"}));
    }
}

TEST_F(ActChange, RemoveFromTopOnAnEmptyStackOnlyWarns) {
    tgtest::LogCapture log;
    post(REMOVE_FROM_TOP, "");
    // Two requests show that each one warns and that the first does not stop the second from being
    // handled.
    post(REMOVE_FROM_TOP, "");
    loop.processActChanges();
    EXPECT_EQ(log.count("No act to remove from the top."), 2) << log.dump();
    EXPECT_EQ(log.countLevel(LOG_ERROR), 0) << log.dump();
    EXPECT_EQ(acts->sceneCount(), 0u);
}

TEST_F(ActChange, AFrameDrawsTheStackAndRunsTheChangesAfterItsUpdate) {
    loop.loadAct("A.act");
    post(ADD_ON_TOP, "B.act");
    tgtest::LogCapture log;
    loop.drawFrame();
    loop.dispatchInput();
    loop.updateLogic(16);
    // The changes run after the update and before the next drawing, so the second drawFrame
    // already covers the two scenes of B as well as those of A.
    loop.processActChanges();
    loop.drawFrame();
    EXPECT_EQ(acts->sceneCount(), 4u);
    EXPECT_EQ(log.countLevel(LOG_ERROR), 0) << log.dump();
}

}  // namespace
