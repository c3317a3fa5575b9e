/*
 * Covers scene messages from creation to copying. Factories registered with a SceneMsgBuilder
 * produce messages by number or by name, and a message then reads its own data from the selected
 * INI section or takes it over from another message of its class. The tests also pin down
 * ownership, default values, return codes and the logged errors for duplicate, unknown or
 * mismatched input.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/data/INIReader.h"
#include "engine/events/SceneMsgBuilder.h"
#include "tests/support/LogCapture.h"

namespace {

// Counts live products so a test can see a refused factory being deleted.
struct CountingFactory : SceneMsgFactory<SceneMsgCloseScene> {
    // The counter belongs to the test and is held by reference, so it can still be read after the
    // factory is gone.
    explicit CountingFactory(int& alive) : alive_(alive) { ++alive_; }
    ~CountingFactory() override { --alive_; }
    int& alive_;
};

class SceneMsgBuilderTest : public ::testing::Test {
protected:
    // The factories are handed over as raw pointers and nothing in the fixture deletes them.
    void SetUp() override {
        builder.registerFactory(SCENE_MSG_SEND_STRING, new SceneMsgFactory<SceneMsgSendString>());
        builder.registerFactory(SCENE_MSG_CLOSE_SCENE, new SceneMsgFactory<SceneMsgCloseScene>());
    }
    SceneMsgBuilder builder;
};

TEST_F(SceneMsgBuilderTest, DuplicateIdKeepsFirstFactoryAndDeletesSecond) {
    tgtest::LogCapture log;
    int alive = 0;
    // Only the number 0 matches the factory from SetUp; the name differs. The refusal shows that
    // the number alone decides what is a duplicate.
    builder.registerFactory(SceneMsgID(0, "Other"), new CountingFactory(alive));

    // The constructor raised the count to 1, so 0 means the refused factory was deleted before
    // registerFactory returned. The caller must not use or delete it afterwards.
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(log.count("!E! FactoryHandler<class SceneMsgID const ,class SceneMsg>::registerFactory: Type already registered"), 1)
        << log.dump();
    // The created message belongs to the caller, hence the unique_ptr.
    std::unique_ptr<SceneMsg> message(builder.createInstance(SceneMsgID(0, "")));
    EXPECT_NE(dynamic_cast<SceneMsgSendString*>(message.get()), nullptr);
}

TEST_F(SceneMsgBuilderTest, LookupByIdStampsTheRegisteredType) {
    std::unique_ptr<SceneMsg> message(builder.createInstance(SceneMsgID(1, "ignored")));
    ASSERT_NE(dynamic_cast<SceneMsgCloseScene*>(message.get()), nullptr);
    EXPECT_EQ(message->id.id, 1);
    // The name comes from the registered ID, not from the "ignored" passed in for the lookup.
    EXPECT_STREQ(message->id.name.c_str(), "CloseScene");

    tgtest::LogCapture log;
    EXPECT_EQ(builder.createInstance(SceneMsgID(7, "")), nullptr);
    EXPECT_TRUE(log.contains("!E! SceneMsgBuilder::createInstance: Couldn't create Scene Message. ID: 7")) << log.dump();
}

TEST_F(SceneMsgBuilderTest, LookupByNameIsCaseSensitive) {
    std::unique_ptr<SceneMsg> message(builder.createInstanceByName("CloseScene"));
    auto* close = dynamic_cast<SceneMsgCloseScene*>(message.get());
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->id.id, 1);
    // The values of a message that has not read any data yet: scene -1 and no broadcast.
    EXPECT_EQ(close->sceneId, -1);
    EXPECT_EQ(close->broadcast, 0);

    tgtest::LogCapture log;
    EXPECT_EQ(builder.createInstanceByName("closescene"), nullptr);
    EXPECT_TRUE(log.contains("!E! SceneMsgBuilder::createInstance: Couldn't find SceneMsgID: closescene")) << log.dump();
}

TEST(SceneMsgSendStringTest, ReadsTextAndOptionalNumber) {
    struct Case {
        const char* value;
        ReturnCode result;
        const char* text;
        int32_t number;
    } cases[] = {
        {"MENU2", 0, "MENU2", -1},
        {"MENU2, 3", 0, "MENU2", 3},
        {"MENU2,3x", 7, "MENU2", -1},
        {"", 0, "", -1},  // no piece at all: an empty command text
    };
    // The number is optional and stays -1 when absent. With "MENU2,3x" the call returns 7, yet the
    // text is already stored, so a failed read can leave a message partly filled.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto reader = INIReader::fromText("msg", std::string("[Button]\nsceneMessageData = ") + c.value + "\n");
        ASSERT_TRUE(reader->setSection(1, "Button"));
        // A new message for each row, so that a -1 can't be confused with the number from an
        // earlier row.
        SceneMsgSendString message;
        EXPECT_EQ(message.readMessageData(*reader), c.result);
        EXPECT_EQ(message.text, c.text);
        EXPECT_EQ(message.number, c.number);
    }
}

TEST(SceneMsgSendStringTest, MissingKeyOrSectionGivesTheReadersCode) {
    auto reader = INIReader::fromText("msg", "[Button]\nother = 1\n");
    SceneMsgSendString message;
    // The reader has two different codes: 12 while no section is selected, and 11 once the section
    // is there but lacks the key.
    EXPECT_EQ(message.readMessageData(*reader), 12);  // nothing selected yet
    ASSERT_TRUE(reader->setSection(1, "Button"));
    EXPECT_EQ(message.readMessageData(*reader), 11);
    EXPECT_TRUE(message.text.empty());
}

TEST(SceneMsgCopyTest, CopyIsIndependentOfItsSource) {
    SceneMsgFactory<SceneMsgSendString> factory;
    // Created outside the block so that it outlives its source, and deleted by hand at the end.
    SceneMsg* copy = factory.create();
    {
        std::unique_ptr<SceneMsg> source(factory.create());
        auto& send = static_cast<SceneMsgSendString&>(*source);
        send.broadcast = 1;
        send.text = "SWITCH_TO_ENG";
        send.number = 4;
        copy->copyFrom(*source);
        // Changing the source after the copy, and then destroying it at the end of the block,
        // would expose any text shared between the two.
        send.text[0] = 'X';
        send.id.name = "Changed";
    }
    auto* send = static_cast<SceneMsgSendString*>(copy);
    EXPECT_EQ(send->text, "SWITCH_TO_ENG");
    EXPECT_EQ(send->number, 4);
    EXPECT_EQ(send->broadcast, 1);
    EXPECT_STREQ(send->id.name.c_str(), "SendString");
    delete copy;

    SceneMsgCloseScene closeSource;
    closeSource.sceneId = 3;
    SceneMsgCloseScene closeCopy;
    closeCopy.copyFrom(closeSource);
    EXPECT_EQ(closeCopy.sceneId, 3);
}

TEST(SceneMsgCopyTest, MessageOfAnotherClassIsRefused) {
    SceneMsgFactory<SceneMsgSendString> sendFactory;
    SceneMsgFactory<SceneMsgCloseScene> closeFactory;
    std::unique_ptr<SceneMsg> send(sendFactory.create());
    std::unique_ptr<SceneMsg> close(closeFactory.create());
    // Differs from the default 0, so a copy that took over the common fields before noticing the
    // wrong class would show up below.
    close->broadcast = 1;

    tgtest::LogCapture log;
    send->copyFrom(*close);
    EXPECT_EQ(send->id.id, 0);
    EXPECT_EQ(send->broadcast, 0);
    EXPECT_EQ(log.countLevel(LOG_ERROR), 1) << log.dump();
}

}  // namespace
