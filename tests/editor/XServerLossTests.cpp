#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <ostream>

namespace
{
/** One host scenario, run by the probe in a process of its own (see XServerLossProbe.cpp): were the
    plug-in to end its host, the probe ends, not this test. */
struct Scenario
{
    const char* format;
    const char* plugin;
    const char* what;
};

[[maybe_unused]] void PrintTo (const Scenario& s, std::ostream* out) { *out << s.format << ' ' << s.what; }

class XServerLoss : public ::testing::TestWithParam<Scenario>
{
};

TEST_P (XServerLoss, HostKeepsProcessing)
{
    const auto& s = GetParam();
    juce::ChildProcess probe;
    ASSERT_TRUE (probe.start (juce::StringArray{SOLVARK_XSERVER_LOSS_PROBE, s.format, s.plugin, s.what},
                              juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const auto output = probe.readAllProcessOutput();
    probe.waitForProcessToFinish (-1);
    const auto code = probe.getExitCode();
    if (code == 77)
        GTEST_SKIP() << "no Xvfb or no network namespace here\n" << output;
    EXPECT_EQ (code, 0u) << output;
    EXPECT_TRUE (output.contains ("survived")) << output;
}

INSTANTIATE_TEST_SUITE_P (Hosts, XServerLoss,
                          ::testing::Values (Scenario{"vst3", SOLVARK_VST3_PATH, "lost"},
                                             Scenario{"vst3", SOLVARK_VST3_PATH, "no-display"},
                                             Scenario{"clap", SOLVARK_CLAP_PATH, "lost"},
                                             Scenario{"clap", SOLVARK_CLAP_PATH, "no-display"}),
                          [] (const auto& test)
                          {
                              return std::string (test.param.format) + "_" +
                                     (std::string (test.param.what) == "lost" ? "ServerStopped" : "NoDisplay");
                          });
} // namespace
