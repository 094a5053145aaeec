#include "services/Diagnostics.h"
#include "services/Log.h"
#include "services/Settings.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
std::string lineOf (int writer, int round)
{
    return "writer " + std::to_string (writer) + " of round " + std::to_string (round);
}

class LogTest : public ::testing::Test
{
protected:
    void SetUp() override { tavu::logFolder().deleteRecursively(); }
    void TearDown() override { tavu::logFolder().deleteRecursively(); }

    static juce::File rotated (int n) { return tavu::logFolder().getChildFile (tavu::rotatedLogName (n)); }

    /** Appends a filler line that brings the log file to `size` bytes. */
    static void fillLog (juce::int64 size)
    {
        tavu::logFolder().createDirectory();
        const auto missing = size - tavu::logFile().getSize();
        juce::MemoryBlock filler ((size_t) missing);
        filler.fillWith ('x');
        filler[(size_t) missing - 1] = '\n';
        juce::FileOutputStream out (tavu::logFile());
        out.write (filler.getData(), filler.getSize());
    }

    static constexpr int stampLength = 20; // "YYYY-mm-dd HH:MM:SS "
    static constexpr juce::int64 limit = 0x100000;

    /** What one round of writers at the limit left behind. */
    struct RoundOutcome
    {
        bool olderFileKept = false;
        int linesLost = 0;
    };

    /** What a round at the limit left: the full file rotated once, and each writer's line of the round. */
    static RoundOutcome outcomeOf (int writers, int round)
    {
        const auto bytes = [] (const juce::File& file)
        {
            juce::MemoryBlock block;
            file.loadFileAsData (block);
            return std::string (static_cast<const char*> (block.getData()), block.getSize());
        };
        const auto older = bytes (rotated (1));
        const auto all = bytes (tavu::logFile()) + older + bytes (rotated (2));
        RoundOutcome outcome;
        outcome.olderFileKept = (juce::int64) older.size() == limit && older.find ("writer ") == std::string::npos;
        for (int w = 0; w < writers; ++w)
            if (all.find (lineOf (w, round) + "\n") == std::string::npos)
                ++outcome.linesLost;
        return outcome;
    }
};

TEST_F (LogTest, NamesAndPlace)
{
    EXPECT_EQ (tavu::logFolder(), tavu::settings::folder().getChildFile ("logs"));
    EXPECT_EQ (tavu::logFile().getFileName(), "solvark.log");
    EXPECT_EQ (tavu::rotatedLogName (1), "solvark.1.log");
    EXPECT_EQ (tavu::rotatedLogName (2), "solvark.2.log");
}

TEST_F (LogTest, LineBreaksBecomeSpaces)
{
    tavu::log ("first\r\nsecond\nthird\rfourth");
    tavu::log (juce::String::fromUTF8 ("caf\xc3\xa9"));
    const auto lines = juce::StringArray::fromLines (tavu::logFile().loadFileAsString().trimEnd());
    ASSERT_EQ (lines.size(), 2);
    EXPECT_TRUE (lines[0].endsWith (" first  second third fourth")) << lines[0];
    EXPECT_TRUE (lines[1].endsWith (juce::String::fromUTF8 (" caf\xc3\xa9")));
    EXPECT_TRUE (juce::Time::fromISO8601 (lines[0].substring (0, 10)).toMilliseconds() > 0);
    EXPECT_EQ (lines[0][stampLength - 1], ' ');
}

TEST_F (LogTest, RotatesOnlyPastTheLimit)
{
    const juce::String text ("exact");
    const auto lineBytes = stampLength + text.length() + 1;

    fillLog (limit - lineBytes);
    tavu::log (text);
    EXPECT_EQ (tavu::logFile().getSize(), limit) << "a line that makes exactly 1 MiB does not rotate";
    EXPECT_FALSE (rotated (1).exists());

    tavu::log ("next");
    EXPECT_EQ (rotated (1).getSize(), limit);
    EXPECT_EQ (tavu::logFile().getSize(), stampLength + 5) << "the new line starts a fresh file";
}

TEST_F (LogTest, ThreeRotationsKeepThreeFiles)
{
    for (int round = 0; round < 3; ++round)
    {
        fillLog (limit);
        tavu::log ("round " + juce::String (round));
    }
    EXPECT_EQ (tavu::logFolder().findChildFiles (juce::File::findFiles, false).size(), 3);
    EXPECT_TRUE (tavu::logFile().loadFileAsString().contains ("round 2"));
    EXPECT_TRUE (rotated (1).loadFileAsString().contains ("round 1"));
    EXPECT_TRUE (rotated (2).loadFileAsString().contains ("round 0"));
}

TEST_F (LogTest, UnusableLogFolderLosesTheLineSilently)
{
    // A file where the folder should be.
    ASSERT_TRUE (tavu::logFolder().getParentDirectory().createDirectory());
    ASSERT_TRUE (tavu::logFolder().replaceWithText ("not a folder"));
    tavu::log ("lost");
    EXPECT_EQ (tavu::logFolder().loadFileAsString(), "not a folder");
    EXPECT_FALSE (tavu::logFile().exists());
    tavu::logFolder().deleteFile();
}

TEST_F (LogTest, LinesFromManyThreadsNeverInterleave)
{
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back (
            [t]
            {
                for (int i = 0; i < 50; ++i)
                    tavu::log ("writer " + juce::String (t) + " line " + juce::String (i) + " end");
            });
    for (auto& w : writers)
        w.join();

    const auto lines = juce::StringArray::fromLines (tavu::logFile().loadFileAsString().trimEnd());
    EXPECT_EQ (lines.size(), 200);
    for (const auto& line : lines)
        EXPECT_TRUE (line.endsWith (" end") && line.indexOf ("writer") == stampLength) << line;
}

/** Forked processes that each append one line to the log in every round, all released at once. */
class LogWriters
{
public:
    explicit LogWriters (int count)
    {
        shared = static_cast<Shared*> (
            ::mmap (nullptr, sizeof (Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        pthread_barrierattr_t attributes;
        ::pthread_barrierattr_init (&attributes);
        ::pthread_barrierattr_setpshared (&attributes, PTHREAD_PROCESS_SHARED);
        ::pthread_barrier_init (&shared->start, &attributes, (unsigned) count + 1);
        ::pthread_barrier_init (&shared->end, &attributes, (unsigned) count + 1);
        for (int w = 0; w < count; ++w)
        {
            const auto pid = ::fork();
            if (pid == 0)
                write (w);
            children.push_back (pid);
        }
    }

    ~LogWriters()
    {
        shared->stop = true;
        ::pthread_barrier_wait (&shared->start);
        for (const auto pid : children)
            ::waitpid (pid, nullptr, 0);
        ::munmap (shared, sizeof (Shared));
    }

    /** Releases every writer at once and returns when each has written its line. */
    void round()
    {
        ::pthread_barrier_wait (&shared->start);
        ::pthread_barrier_wait (&shared->end);
    }

    LogWriters (const LogWriters&) = delete;
    LogWriters& operator= (const LogWriters&) = delete;

private:
    struct Shared
    {
        pthread_barrier_t start, end;
        bool stop = false;
    };

    [[noreturn]] void write (int writer)
    {
        for (int round = 0;; ++round)
        {
            ::pthread_barrier_wait (&shared->start);
            if (shared->stop)
                ::_exit (0);
            tavu::log (lineOf (writer, round));
            ::pthread_barrier_wait (&shared->end);
        }
    }

    Shared* shared = nullptr;
    std::vector<pid_t> children;
};

TEST_F (LogTest, WritersInManyProcessesAtTheLimitRotateOnceAndKeepEveryLine)
{
    constexpr int rounds = 100;
    for (const int writers : {2, 12})
    {
        LogWriters processes (writers);
        int roundsLosingTheOlderFile = 0, linesLost = 0;
        for (int round = 0; round < rounds; ++round)
        {
            tavu::logFolder().deleteRecursively();
            fillLog (limit);
            processes.round();
            const auto outcome = outcomeOf (writers, round);
            roundsLosingTheOlderFile += outcome.olderFileKept ? 0 : 1;
            linesLost += outcome.linesLost;
        }
        EXPECT_EQ (roundsLosingTheOlderFile, 0) << writers << " writers, " << rounds << " rounds";
        EXPECT_EQ (linesLost, 0) << writers << " writers, of " << writers * rounds << " lines";
    }
}
} // namespace
