// The watch thread of live reload on a real folder tree, with a check of
// the test's own that counts its runs.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "engine/mainloop/DataWatch.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

TEST(DataWatchRules, WhichChangesMatter) {
    const std::string root = "/data/resources";
    const std::set<std::string> files{"/data/resources/launcher/menu.scene", "/fonts/extra/title.ttf"};
    struct Case {
        const char* path;
        bool matters;
    };
    const Case cases[] = {
        {"/data/resources/launcher/menu.scene", true},   // a file read
        {"/fonts/extra/title.ttf", true},                // one outside the tree
        {"/fonts/extra", true},                          // the folder of one, made again
        {"/fonts/extra/other.ttf", false},               // beside it, outside the tree
        {"/data/resources/launcher/new.objects", true},  // a new file in the tree
        {"/data/resources/launcher/images", true},       // a new folder in the tree
        {"/data/resources", true},
        {"/data/resources/launcher/.menu.scene.swp", false},
        {"/data/resources/launcher/menu.scene~", false},
        {"/data/resources/launcher/4913", false},
        {"/data/resources/launcher/#menu.scene#", false},
        {"/data/resources/launcher/menu.scene___jb_tmp___", false},
        {"/data/resources/launcher/menu.scene.TMP", false},
        {"/data/language.config", false},
        {"/data/resources-old/x.scene", false},
        {"", true},  // dropped changes: anything may have changed
    };
    for (const Case& c : cases) EXPECT_EQ(DataWatch::matters(c.path, files, root), c.matters) << c.path;
}

TEST(DataWatchRules, PathsAreComparedAbsoluteAndNormal) {
    const std::string here = fs::current_path().generic_string();
    EXPECT_EQ(DataWatch::normalPath("resources/launcher/../fonts/a.ttf"), here + "/resources/fonts/a.ttf");
    EXPECT_EQ(DataWatch::normalPath("resources/./x/"), here + "/resources/x");
    EXPECT_EQ(DataWatch::normalPath("/abs//path"), "/abs/path");
}

// A data tree of its own, and a watch on it whose check the test controls.
class DataWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("tg_data_watch_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                 std::to_string(::getpid())) /
                "resources";
        fs::remove_all(root_.parent_path());
        fs::create_directories(root_ / "launcher");
        write("launcher/menu.scene", "[Config]\n");
    }
    void TearDown() override {
        watch_.reset();
        fs::remove_all(root_.parent_path());
    }
    void startWatch(uint32_t quietMs = 40) {
        watch_ = std::make_unique<DataWatch>(
            [this] {
                ++checks_;
                if (duringCheck_) std::exchange(duringCheck_, nullptr)();
                DataCheckOutcome outcome;
                outcome.clean = true;
                outcome.problems.push_back("check " + std::to_string(checks_.load()));
                return outcome;
            },
            root_.string(), quietMs);
        ASSERT_TRUE(watch_->start());  // the tree is watched from here on
        watch_->setFiles({(root_ / "launcher/menu.scene").string()});
    }
    void write(const std::string& name, const std::string& text) const {
        fs::create_directories((root_ / name).parent_path());
        std::ofstream(root_ / name) << text;
    }
    // The next outcome within five seconds.
    std::optional<DataCheckOutcome> outcome() const {
        for (auto waited = 0ms; waited < 5s; waited += 10ms) {
            if (auto out = watch_->takeOutcome()) return out;
            std::this_thread::sleep_for(10ms);
        }
        return std::nullopt;
    }

    fs::path root_;
    std::unique_ptr<DataWatch> watch_;
    std::atomic<int> checks_{0};
    std::function<void()> duringCheck_;
};

// The burst is written far faster than the quiet time, so that a loaded
// machine that stalls this thread for a while still writes it as one.
TEST_F(DataWatchTest, ABurstOfChangesIsCheckedOnceAfterItRests) {
    startWatch(400);
    EXPECT_FALSE(watch_->takeOutcome()) << "nothing changed, nothing checked";
    for (int i = 0; i < 5; ++i) write("launcher/menu.scene", "[Config]\nx = " + std::to_string(i) + "\n");
    const auto out = outcome();
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->clean);
    EXPECT_TRUE(out->afterChanges);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(checks_.load(), 1);
    EXPECT_EQ(watch_->checksRun(), 1u);
}

TEST_F(DataWatchTest, AnEditorsTemporaryFilesAloneAreNoChange) {
    startWatch();
    write("launcher/.menu.scene.swp", "swap");
    write("launcher/4913", "");
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(checks_.load(), 0);
}

TEST_F(DataWatchTest, AChangeWhileTheCheckRunsMakesItsOutcomeStaleAndChecksAgain) {
    startWatch();
    duringCheck_ = [this] { write("launcher/menu.scene", "[Config]\nchanged = during the check\n"); };
    write("launcher/menu.scene", "[Config]\nfirst = 1\n");
    const auto out = outcome();
    ASSERT_TRUE(out);
    EXPECT_EQ(out->problems, std::vector<std::string>{"check 2"}) << "the first check's outcome was dropped";
    EXPECT_EQ(checks_.load(), 2);
}

TEST_F(DataWatchTest, ARequestedCheckRunsWithoutAChange) {
    startWatch();
    watch_->requestCheck();
    const auto out = outcome();
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->afterChanges) << "it saw the data as loaded";
    EXPECT_EQ(checks_.load(), 1);
}

// A save while the start-up check runs is a change like any other: the
// program must load it.
TEST_F(DataWatchTest, ASaveDuringTheRequestedCheckCountsAsAChange) {
    startWatch();
    duringCheck_ = [this] { write("launcher/menu.scene", "[Config]\nsaved = during the first check\n"); };
    watch_->requestCheck();
    const auto out = outcome();
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->afterChanges);
    EXPECT_EQ(checks_.load(), 2);
}

TEST_F(DataWatchTest, NewFoldersOfTheTreeAreWatchedToo) {
    startWatch();
    write("launcher/images/new.png", "png");
    ASSERT_TRUE(outcome());
    std::this_thread::sleep_for(100ms);
    while (watch_->takeOutcome()) {
    }
    const int before = checks_.load();
    write("launcher/images/new.png", "png again");
    ASSERT_TRUE(outcome()) << "a file in the new folder";
    EXPECT_GT(checks_.load(), before);
}

TEST_F(DataWatchTest, AFileOfTheDataOutsideTheTreeIsWatched) {
    const fs::path outside = root_.parent_path() / "fonts";
    fs::create_directories(outside);
    std::ofstream(outside / "title.ttf") << "font";
    std::ofstream(outside / "unrelated.txt") << "text";
    startWatch();
    watch_->setFiles({(root_ / "launcher/menu.scene").string(), (outside / "title.ttf").string()});
    std::this_thread::sleep_for(100ms);
    std::ofstream(outside / "unrelated.txt") << "changed";
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(checks_.load(), 0) << "only the file itself counts out there";
    // The watch takes the new file list on its own thread: the file is
    // written again until a check comes (on a loaded machine the first
    // write may come before the folder is watched).
    bool checked = false;
    for (int i = 0; i < 10 && !checked; ++i) {
        std::ofstream(outside / "title.ttf") << "new font " << i;
        for (auto waited = 0ms; waited < 500ms && !checked; waited += 10ms) {
            checked = watch_->takeOutcome().has_value();
            if (!checked) std::this_thread::sleep_for(10ms);
        }
    }
    EXPECT_TRUE(checked) << "a change to the file outside the tree is checked";
}

}  // namespace
