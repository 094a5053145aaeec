#include <gtest/gtest.h>
#include <iostream>
#include <juce_core/juce_core.h>
#include <ostream>

namespace
{
/** One host scenario, run by the probe in a process of its own (see XServerLossProbe.cpp): were the
    plug-in to end its host, the probe ends, not this test. A scenario with a server takes a minute of
    playback after the loss: each is a test of its own, so that they run side by side. */
struct Scenario
{
    const char* format;
    const char* plugin;
    const char* what;
    bool sharedMemory;
};

[[maybe_unused]] void PrintTo (const Scenario& s, std::ostream* out)
{
    *out << s.format << ' ' << s.what << (s.sharedMemory ? "" : " no-shm");
}

class XServerLoss : public ::testing::TestWithParam<Scenario>
{
};

TEST_P (XServerLoss, HostKeepsProcessing)
{
    const auto& s = GetParam();
    juce::StringArray command{SOLVARK_XSERVER_LOSS_PROBE, s.format, s.plugin, s.what};
    if (!s.sharedMemory)
        command.add ("no-shm");
    juce::ChildProcess probe;
    ASSERT_TRUE (probe.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const auto output = probe.readAllProcessOutput();
    probe.waitForProcessToFinish (-1);
    const auto code = probe.getExitCode();
    if (code == 77)
        GTEST_SKIP() << "no Xvfb or no network namespace here\n" << output;
    EXPECT_EQ (code, 0u) << output;
    EXPECT_TRUE (output.contains ("survived")) << output;
    std::cout << output;
}

constexpr const char* vst3 = SOLVARK_VST3_PATH;
constexpr const char* clap = SOLVARK_CLAP_PATH;

INSTANTIATE_TEST_SUITE_P (
    Hosts, XServerLoss,
    ::testing::Values (Scenario{"vst3", vst3, "headless", true}, Scenario{"vst3", vst3, "headless", false},
                       Scenario{"vst3", vst3, "headless-bare", true}, Scenario{"vst3", vst3, "editor", true},
                       Scenario{"vst3", vst3, "editor", false}, Scenario{"vst3", vst3, "no-display", true},
                       Scenario{"clap", clap, "headless", true}, Scenario{"clap", clap, "headless", false},
                       Scenario{"clap", clap, "editor", true}, Scenario{"clap", clap, "editor", false},
                       Scenario{"clap", clap, "no-display", true}),
    [] (const auto& test)
    {
        const std::string what = test.param.what;
        const auto name = what == "headless"        ? "ServerStoppedHeadless"
                          : what == "headless-bare" ? "ServerStoppedHeadlessNoHostRunLoop"
                          : what == "editor"        ? "ServerStoppedEditorOpen"
                                                    : "NoDisplay";
        return std::string (test.param.format) + "_" + name + (test.param.sharedMemory ? "" : "_NoSharedMemory");
    });
} // namespace
