// The folder watch on real folders: what an editor's saves, deletes and new
// files look like from the watch, and its waiting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/FolderWatch.h"

namespace fs = std::filesystem;
using platform::FolderWatch;

namespace {

// Gives each test a real folder of its own, already watched when the body starts. The test name
// and process id in the folder's name keep parallel runs apart. The "sub" folder is made before
// the watch is added, so its creation is not among the changes a test sees.
class FolderWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tg_folder_watch_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "sub");
        // Reported paths begin with the folder exactly as it was passed to add, so the tests build
        // the paths they expect from this same string.
        folder_ = dir_.generic_string();
        watch_ = FolderWatch::create();
        ASSERT_TRUE(watch_);
        ASSERT_TRUE(watch_->add(folder_));
    }
    void TearDown() override {
        // The watch goes first, so that it is not still watching while its folder is deleted.
        watch_.reset();
        fs::remove_all(dir_);
    }
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before a test asks for changes.
    void write(const std::string& name, const std::string& text) const { std::ofstream(dir_ / name) << text; }
    // Every change reported within a second, waiting for more until none
    // comes for a tenth of one.
    std::vector<std::string> changes() const {
        std::vector<std::string> all = watch_->wait(1000);
        // Even after an empty first wait one short wait follows, so a call that finds nothing
        // takes about 1.1 seconds.
        for (std::vector<std::string> more; !(more = watch_->wait(100)).empty();)
            all.insert(all.end(), more.begin(), more.end());
        return all;
    }
    static bool has(const std::vector<std::string>& list, const std::string& path) {
        return std::find(list.begin(), list.end(), path) != list.end();
    }

    fs::path dir_;
    std::string folder_;
    std::unique_ptr<FolderWatch> watch_;
};

TEST_F(FolderWatchTest, NewWrittenRenamedAndDeletedFilesAreReportedOnce) {
    write("a.scene", "[Config]\n");
    std::vector<std::string> seen = changes();
    EXPECT_TRUE(has(seen, folder_ + "/a.scene")) << ::testing::PrintToString(seen);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), folder_ + "/a.scene"), 1) << "one path per change, however many events";

    write("a.scene", "[Config]\nname = x\n");
    EXPECT_TRUE(has(changes(), folder_ + "/a.scene"));

    // A save by rename: the new text goes to a temporary name, which then
    // replaces the file.
    write("a.scene.tmp", "[Config]\nname = y\n");
    // The temporary name may be reported as well, so the check below looks for the final path and
    // does not compare the whole list.
    fs::rename(dir_ / "a.scene.tmp", dir_ / "a.scene");
    seen = changes();
    EXPECT_TRUE(has(seen, folder_ + "/a.scene")) << ::testing::PrintToString(seen);

    fs::remove(dir_ / "a.scene");
    EXPECT_TRUE(has(changes(), folder_ + "/a.scene"));
}

TEST_F(FolderWatchTest, OnlyTheWatchedFolderItselfIsWatched) {
    write("sub/b.objects", "x");
    EXPECT_EQ(changes(), std::vector<std::string>{}) << "not recursive";
    ASSERT_TRUE(watch_->add(folder_ + "/sub"));
    // The file exists by now, so this covers a rewrite inside a folder that was added later to the
    // same watch.
    write("sub/b.objects", "y");
    EXPECT_TRUE(has(changes(), folder_ + "/sub/b.objects"));
}

TEST_F(FolderWatchTest, AFolderThatGoesIsReportedAndNoLongerWatched) {
    ASSERT_TRUE(watch_->add(folder_ + "/sub"));
    EXPECT_EQ(watch_->folders().size(), 2u);
    fs::remove_all(dir_ / "sub");
    const std::vector<std::string> seen = changes();
    EXPECT_TRUE(has(seen, folder_ + "/sub")) << ::testing::PrintToString(seen);
    // No call to remove was needed: the watch drops a vanished folder by itself and keeps the
    // others.
    EXPECT_EQ(watch_->folders(), std::vector<std::string>{folder_});
    EXPECT_FALSE(watch_->add(folder_ + "/missing"));
}

TEST_F(FolderWatchTest, RemovedFoldersAreQuietAndWaitingEndsOnTimeOrWake) {
    watch_->remove(folder_);
    EXPECT_TRUE(watch_->folders().empty());
    write("c.sprites", "x");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(watch_->wait(150), std::vector<std::string>{});
    // The bound is 10 ms under the requested 150 to allow for timer rounding.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(140));
    // A wake-up before the wait ends it at once instead of after a minute.
    watch_->wake();
    const auto woken = std::chrono::steady_clock::now();
    // A wake-up gives an empty list just as a timeout does, so only the elapsed time tells them
    // apart; half of the full minute leaves room for a slow machine.
    EXPECT_EQ(watch_->wait(60000), std::vector<std::string>{});
    EXPECT_LT(std::chrono::steady_clock::now() - woken, std::chrono::seconds(30));
}

}  // namespace
