/*
 * Checks the log from formatting to output: strings of any length come out whole, a message
 * becomes one line with a level prefix, and that line goes to SDL's log, the log file or the
 * observer depending on level and switches. A spy listens at SDL's end and LogCapture at the
 * observer's, so one call can be checked on both sides. The file path and the two switches are
 * global state, so the tests that point the path at a temporary file put the earlier one back as
 * their last step.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "tests/support/LogCapture.h"

namespace {

// Collects what reaches SDL_Log while alive.
class SdlLogSpy {
public:
    // The earlier function has to be read before the spy is installed. The other way round the spy
    // would save itself, and SDL would be left with a pointer to a destroyed object.
    SdlLogSpy() {
        SDL_LogGetOutputFunction(&previous_, &previousData_);
        SDL_LogSetOutputFunction(&SdlLogSpy::record, this);
    }
    // Spies must end in the reverse order of their creation, as locals do, or an older spy would
    // be installed again after its end.
    ~SdlLogSpy() { SDL_LogSetOutputFunction(previous_, previousData_); }
    std::vector<std::string> messages;

private:
    // SDL takes a plain function pointer, so the object comes back through the user data pointer.
    // The text is copied into a string and outlives the call.
    static void record(void* self, int, SDL_LogPriority, const char* message) {
        static_cast<SdlLogSpy*>(self)->messages.emplace_back(message);
    }
    SDL_LogOutputFunction previous_ = nullptr;
    void* previousData_ = nullptr;
};

std::string repeat(char c, size_t n) { return std::string(n, c); }

// The formatter is a free function with no object to write to, so the sizes land here. A test
// clears the list before each call it measures.
std::vector<size_t> sizesSeen;
// Notes the buffer size offered on each attempt and lets the platform's formatter do the work, so
// the retries seen follow its real return values.
int recordingFormatter(char* buffer, size_t size, const char* format, va_list args) {
    sizesSeen.push_back(size);
    return platform::formatBounded(buffer, size, format, args);
}
// Turns variadic arguments into the va_list that formatStringWith takes. The result is held in a
// local so that va_end runs before the return.
std::string callWith(StringFormatter f, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = formatStringWith(f, format, args);
    va_end(args);
    return out;
}

}  // namespace

TEST(FormatString, ComesOutWholeAcrossTheBufferBoundary) {
    // The lengths sit on both sides of 256 and 512, the sizes where a retry sets in. 0 must give
    // an empty string, and 5000 is too long for a single retry at 512.
    for (size_t length : {0u, 1u, 255u, 256u, 257u, 300u, 511u, 512u, 513u, 5000u}) {
        const std::string text = repeat('x', length);
        EXPECT_EQ(formatString("%s", text.c_str()), text) << length;
    }
    EXPECT_EQ(formatString("%d-%s-%02d", 7, "ab", 3), "7-ab-03");
}

TEST(FormatString, RetrySizesFollowTheFormatterContract) {
    // Windows contract: 256 characters fit exactly, 300 need doubling.
    sizesSeen.clear();
    EXPECT_EQ(callWith(&recordingFormatter, "%s", repeat('a', 256).c_str()).size(), 256u);
    // One attempt is enough because the terminator needs no room: 256 characters in a buffer of
    // 256 return 256, not a negative number.
    EXPECT_EQ(sizesSeen, std::vector<size_t>({256}));
    sizesSeen.clear();
    EXPECT_EQ(callWith(&recordingFormatter, "%s", repeat('a', 300).c_str()).size(), 300u);
    // 300 characters do not fit in 256, the formatter answers with a negative number, and the
    // second attempt at 512 holds them.
    EXPECT_EQ(sizesSeen, std::vector<size_t>({256, 512}));
}

TEST(FormatBounded, NegativeWhenTheOutputDoesNotFit) {
    char buffer[4];
    auto run = [&](const char* format, ...) {
        va_list args;
        va_start(args, format);
        const int n = platform::formatBounded(buffer, sizeof(buffer), format, args);
        va_end(args);
        return n;
    };
    EXPECT_EQ(run("%s", "abc"), 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(run("%s", "abcd"), 4);
    // Four characters fill the buffer and leave no terminator, so the comparison gives the length
    // itself. EXPECT_STREQ would read past the end here.
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_LT(run("%s", "abcde"), 0);
}

// All four levels reach the observer with their own prefix, but only errors and warnings go on to
// SDL's log.
TEST(LogMessage, LineLayoutAndLevels) {
    struct Case {
        int level;
        const char* prefix;
        bool toSdl;
    };
    for (const Case& c : {Case{LOG_ERROR, "!E! ", true}, Case{LOG_WARNING, "!W! ", true},
                          Case{LOG_MINOR_WARNING, "!PW! ", false}, Case{LOG_TRACE, "!T! ", false}}) {
        SdlLogSpy spy;
        tgtest::LogCapture capture;
        logMessage(c.level, "EventManager::getInstance", "Not %s yet.", "created");
        const std::string expected = std::string(c.prefix) + "EventManager::getInstance: Not created yet.";
        ASSERT_EQ(capture.lines().size(), 1u);
        EXPECT_EQ(capture.lines()[0].line, expected);
        if (c.toSdl) {
            EXPECT_EQ(spy.messages, std::vector<std::string>({expected}));
        } else {
            EXPECT_TRUE(spy.messages.empty());
        }
    }
}

TEST(LogMessage, LevelAboveTraceIsIgnoredByTheWriter) {
    tgtest::LogCapture capture;
    // Calls the writer directly, without logMessage's layout. The line is dropped before even the
    // observer hears it.
    writeLog(4, "anything");
    EXPECT_TRUE(capture.lines().empty());
}

TEST(LogMessage, MessageLongerThanTheFirstBufferStaysWhole) {
    tgtest::LogCapture capture;
    const std::string text = repeat('q', 1000);
    logMessage(LOG_TRACE, "f", "%s", text.c_str());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].line, "!T! f: " + text);
}

// The date stamp has the shape used in the log's file name, with no colons in it. The time stamp
// has the shape that opens each record in the file.
TEST(Stamps, Shapes) {
    EXPECT_TRUE(std::regex_match(getDateStamp(), std::regex(R"(\d{4}_\d{2}_\d{2}_\d{6})"))) << getDateStamp();
    EXPECT_TRUE(std::regex_match(getTimeStamp(), std::regex(R"(\d{2}:\d{2}:\d{2})"))) << getTimeStamp();
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before the change, because the pointer from getenv may no longer
        // be valid after setenv.
        if (const char* old = std::getenv(name)) saved_ = old, had_ = true;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            ::setenv(name_.c_str(), saved_.c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    std::string name_, saved_;
    // Tells a variable that was set to an empty text from one that was not set at all, which
    // saved_ alone cannot.
    bool had_ = false;
};

TEST(InitLog, FileOutputOnlyForTheSwitchValueOne) {
    struct Case {
        const char* value;
        int wanted;
    } cases[] = {{nullptr, 0}, {"0", 0}, {"yes", 0}, {"1", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        // Must come before initLog, whose result depends on the variable. A null value removes it
        // for the scope.
        ScopedEnv env("TG_LOG_TO_FILE", c.value);
        SdlLogSpy spy;
        initLog();
        EXPECT_EQ(logToFile, c.wanted);
        // Switches the file off again, so that the case with "1" leaves nothing on for later
        // tests.
        enableLogFile(0);
    }
}

// The folder itself is made only when file output is on (a run without it
// leaves no empty folder: checked on the real program, in a folder of its
// own, by the end-to-end tests).
TEST(InitLog, ReportsThePlannedFileButWritesNothing) {
    ScopedEnv env("TG_LOG_TO_FILE", nullptr);  // the caller's setting must not matter
    SdlLogSpy spy;
    initLog();
    ASSERT_GE(spy.messages.size(), 2u);
    // Searching backwards from position 0 can only match at the start, so a result of 0 means the
    // line begins with this text.
    EXPECT_EQ(spy.messages[0].rfind("Application Version: ", 0), 0u);
    EXPECT_EQ(spy.messages[1], "Log file's place: " + logFilePath);
    EXPECT_EQ(logToFile, 0);
    const std::string base = platform::basePath();
    EXPECT_EQ(logFilePath.rfind(base + "/logs/log_zne_", 0), 0u) << logFilePath;
    EXPECT_TRUE(std::regex_search(logFilePath, std::regex(R"(log_zne_\d{4}_\d{2}_\d{2}_\d{6}\.log$)")));
    logMessage(LOG_ERROR, "f", "not in the file");
    EXPECT_FALSE(std::filesystem::exists(logFilePath));
}

TEST(LogFile, SwitchingItOnMakesTheMissingFolder) {
    const std::string saved = logFilePath;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tg_log_folder_test_" + std::to_string(::getpid())) / "logs";
    // Removes the leftovers of an earlier run, then makes only the parent, so that "logs" is the
    // one folder the switch has to create.
    std::filesystem::remove_all(folder.parent_path());
    std::filesystem::create_directories(folder.parent_path());
    logFilePath = (folder / "run.log").string();
    enableLogFile(1);
    enableLogFile(1);  // twice: the existing folder is fine
    logMessage(LOG_TRACE, "A::b", "written");
    enableLogFile(0);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "run.log"));
    std::filesystem::remove_all(folder.parent_path());
    logFilePath = saved;
}

TEST(LogFile, SwitchAppendsTimestampedRecords) {
    const std::string saved = logFilePath;
    logFilePath = (std::filesystem::temp_directory_path() / ("tg_log_switch_" + std::to_string(::getpid()) + ".log")).string();
    std::filesystem::remove(logFilePath);
    EXPECT_EQ(enableLogFile(1), 0);  // each switch returns the state before it
    logMessage(LOG_TRACE, "A::b", "first %d", 1);
    logMessage(LOG_ERROR, "A::c", "second");
    EXPECT_EQ(enableLogFile(0), 1);
    logMessage(LOG_TRACE, "A::d", "not written");

    // The third message came after the switch went off, so two records are expected. The first is
    // a trace, which the file takes although SDL's log does not.
    std::ifstream in(logFilePath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\d{2}:\d{2}:\d{2} \| !T! A::b: first 1)"))) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(\d{2}:\d{2}:\d{2} \| !E! A::c: second)"))) << lines[1];
    std::filesystem::remove(logFilePath);
    logFilePath = saved;
}

// Switched off, a line goes nowhere and is not counted as a repeat, so the
// same line is written in full once output is on again; an observer still
// hears every line.
TEST(LogOutput, OffWritesNothingAndCountsNothing) {
    const std::string saved = logFilePath;
    logFilePath = (std::filesystem::temp_directory_path() / ("tg_log_output_off_" + std::to_string(::getpid()) + ".log")).string();
    std::filesystem::remove(logFilePath);
    enableLogFile(1);
    SdlLogSpy spy;
    EXPECT_EQ(enableLogOutput(0), 1);
    for (int i = 0; i < 3; ++i) logMessage(LOG_ERROR, "A::off", "lost %s %d", "line", 0);
    logMessage(LOG_TRACE, "A::off", "lost trace");
    {
        tgtest::LogCapture log;
        logMessage(LOG_WARNING, "A::heard", "by the observer");
        EXPECT_EQ(log.count("!W! A::heard: by the observer"), 1);
    }
    EXPECT_TRUE(spy.messages.empty());
    // The file was switched on above, but that alone does not create it; it appears once a line is
    // really written.
    EXPECT_FALSE(std::filesystem::exists(logFilePath));
    EXPECT_EQ(enableLogOutput(1), 0);
    logMessage(LOG_ERROR, "A::off", "lost %s %d", "line", 0);
    enableLogFile(0);
    ASSERT_EQ(spy.messages.size(), 1u);
    EXPECT_EQ(spy.messages[0], "!E! A::off: lost line 0");
    EXPECT_TRUE(std::filesystem::exists(logFilePath));
    std::filesystem::remove(logFilePath);
    logFilePath = saved;
}
