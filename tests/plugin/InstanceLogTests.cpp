#include "plugin/InstanceLog.h"
#include "support/CaseNames.h"
#include "support/LogLines.h"

#include <gtest/gtest.h>
#include <vector>

using namespace solvark::testing;

namespace
{
/** One call on the log: prepared when `rate` > 0, a latency change when `latency` >= 0 alone, else a flush. */
struct Event
{
    double atMs;
    double rate = 0.0;
    int block = 0;
    int latency = -1;
};

Event prepared (double atMs, double rate, int block, int latency) { return {atMs, rate, block, latency}; }
Event latency (double atMs, int samples) { return {atMs, 0.0, 0, samples}; }
Event flush (double atMs) { return {atMs}; }

void run (solvark::InstanceLog& log, const Event& e)
{
    if (e.rate > 0.0)
        log.prepared (e.rate, e.block, e.latency, e.atMs);
    else if (e.latency >= 0)
        log.latencyChanged (e.latency, e.atMs);
    else
        log.flush (e.atMs);
}

/** The figures flipping between two latencies `count` times, 10 ms apart. */
std::vector<Event> flips (int count)
{
    std::vector<Event> events{prepared (0.0, 48000.0, 512, 96)};
    for (int i = 1; i <= count; ++i)
        events.push_back (latency (10.0 * i, i % 2 == 1 ? 291 : 96));
    return events;
}

std::vector<Event> operator+ (std::vector<Event> a, const std::vector<Event>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

struct Case
{
    const char* what;
    std::vector<Event> events;
    std::vector<const char*> lines; // the end of each line, in order
};

class InstanceLog : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override { clearLog(); }
    void TearDown() override { clearLog(); }
};

TEST_P (InstanceLog, WritesALineForEachNewSetOfFiguresWithinItsRate)
{
    const auto& c = GetParam();
    solvark::InstanceLog log ("VST3", 7);
    for (const auto& e : c.events)
        run (log, e);

    const auto lines = logLines();
    ASSERT_EQ (lines.size(), (int) c.lines.size()) << lines.joinIntoString ("\n");
    for (int i = 0; i < lines.size(); ++i)
    {
        EXPECT_TRUE (lines[i].startsWith ("VST3 instance 7 plays at ")) << lines[i];
        EXPECT_TRUE (lines[i].endsWith (c.lines[(size_t) i])) << lines[i];
    }
}

const std::vector<Event> onePrepare{prepared (0.0, 48000.0, 512, 96)};

INSTANTIATE_TEST_SUITE_P (
    Cases, InstanceLog,
    ::testing::Values (
        Case{"first preparation", onePrepare, {"48000 Hz, blocks of up to 512 samples, latency 96 samples"}},
        Case{"the same preparation again and again",
             onePrepare + onePrepare + onePrepare + std::vector<Event>{flush (5.0)},
             {"latency 96 samples"}},
        Case{"a new rate, then a new block size",
             onePrepare + std::vector<Event>{prepared (1.0, 44100.0, 512, 96), prepared (2.0, 44100.0, 1024, 96)},
             {"48000 Hz, blocks of up to 512 samples, latency 96 samples",
              "44100 Hz, blocks of up to 512 samples, latency 96 samples",
              "44100 Hz, blocks of up to 1024 samples, latency 96 samples"}},
        Case{"a latency change after preparation",
             onePrepare + std::vector<Event>{latency (1.0, 291)},
             {"latency 96 samples", "48000 Hz, blocks of up to 512 samples, latency 291 samples"}},
        Case{"latency changes before any preparation", {latency (0.0, 291), latency (1.0, 96), flush (2.0)}, {}},
        Case{"a latency flipping within a minute stops at four lines",
             flips (20) + std::vector<Event>{flush (59000.0)},
             {"latency 96 samples", "latency 291 samples", "latency 96 samples", "latency 291 samples"}},
        Case{"the figures held back are written once the minute has passed",
             flips (20) + std::vector<Event>{flush (60001.0), flush (60002.0)},
             {"latency 96 samples", "latency 291 samples", "latency 96 samples", "latency 291 samples",
              "latency 96 samples (8 changes before it not logged)"}},
        Case{"figures that flip back to the written ones need no line",
             flips (21) + std::vector<Event>{flush (60001.0)},
             {"latency 96 samples", "latency 291 samples", "latency 96 samples", "latency 291 samples"}}),
    NamedByWhat());

TEST (InstanceLogStart, NamesTheProductVersionFormatAndHost)
{
    clearLog();
    solvark::InstanceLog ("CLAP", 3).started ("Bitwig Studio");
    EXPECT_EQ (logLines(), juce::StringArray ("CLAP instance 3 started: SOLVARK 1.0.1, host Bitwig Studio"));
    clearLog();
}
} // namespace
