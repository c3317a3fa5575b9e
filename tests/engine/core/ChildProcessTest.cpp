// Running another program and reading what it prints.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/core/ChildProcess.h"

using platform::runCapturingOutput;

TEST(ChildProcess, OutputExitCodeAndEnvironmentOfAProgram) {
    ::setenv("TG_CHILD_INHERITED", "kept", 1);
    ::setenv("TG_CHILD_REPLACED", "old", 1);
    // The entries given here are laid over the environment this process already has: the value set
    // to "old" above comes out as "new", while the untouched one is passed on as it is.
    const platform::ChildRun run =
        runCapturingOutput("/bin/sh", {"-c", "echo \"$TG_CHILD_INHERITED $TG_CHILD_REPLACED $TG_CHILD_NEW\"; echo not this >&2; exit 3"},
                           {"TG_CHILD_REPLACED=new", "TG_CHILD_NEW=added"}, 10000);
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.output, "kept new added\n") << "standard error is not part of the output";
}

TEST(ChildProcess, LongOutputIsReadWhole) {
    // Each "line" with its newline is 5 bytes, so 250000 bytes arrive, more than a pipe usually
    // holds; the child could not finish if its output were read only after it exits.
    const platform::ChildRun run = runCapturingOutput("/bin/sh", {"-c", "yes line | head -n 50000"}, {}, 10000);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output.size(), 50000u * 5u);
}

TEST(ChildProcess, AProgramThatTakesTooLongIsEnded) {
    const auto start = std::chrono::steady_clock::now();
    // With exec the sleep takes over the shell's own process, so ending that one process leaves no
    // sleeping child that still holds the output pipe open.
    const platform::ChildRun run = runCapturingOutput("/bin/sh", {"-c", "echo begun; exec sleep 30"}, {}, 300);
    EXPECT_TRUE(run.started);
    EXPECT_FALSE(run.finished);
    EXPECT_EQ(run.output, "begun\n");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(ChildProcess, AProgramThatIsNotThereDoesNotStart) {
    const platform::ChildRun run = runCapturingOutput("/nonexistent/tg-program", {}, {}, 1000);
    EXPECT_FALSE(run.started);
    EXPECT_FALSE(run.finished);
}

TEST(ChildProcess, ExecutablePathIsThisTestProgram) {
    const std::string path = platform::executablePath();
    EXPECT_EQ(std::filesystem::path(path).filename(), "tg_core_tests");
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}
