/*
 * Checks the shared list of noted file paths, which fills only while recording is on; clearing
 * empties it and leaves recording on, while switching recording off empties it too.
 */
#include <gtest/gtest.h>

#include "engine/core/FilesRead.h"

TEST(FilesRead, RecordsEachPathOnceInOrderOnlyWhileOn) {
    filesread::setRecording(false);
    filesread::note("resources/a.scene");
    EXPECT_TRUE(filesread::paths().empty()) << "off, nothing is kept";

    filesread::setRecording(true);
    // Four notes leave two paths, since the repeat and the empty one are dropped.
    for (const char* path : {"resources/b.objects", "resources/a.scene", "resources/b.objects", ""}) filesread::note(path);
    EXPECT_EQ(filesread::paths(), (std::vector<std::string>{"resources/b.objects", "resources/a.scene"}));
    filesread::clear();
    EXPECT_TRUE(filesread::paths().empty());
    EXPECT_TRUE(filesread::recording());
    filesread::note("resources/b.objects");
    EXPECT_EQ(filesread::paths().size(), 1u) << "a path is new again after clear";
    filesread::setRecording(false);
    EXPECT_TRUE(filesread::paths().empty());
}
