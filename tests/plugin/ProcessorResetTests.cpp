#include "PluginTestHelpers.h"
#include "support/AllocationCounter.h"

#include <atomic>
#include <thread>

using namespace solvark::testing;

namespace
{
struct Setting
{
    const char* id;
    float value;
};

struct ProcessorResetCase
{
    const char* name;
    std::vector<Setting> settings;
};

class ProcessorReset : public ::testing::TestWithParam<ProcessorResetCase>
{
};
} // namespace

TEST_P (ProcessorReset, SilenceAfterResetIsSilentAndNothingElseChanges)
{
    SolvarkProcessor p;
    OfflineHost host (p);
    for (const auto& s : GetParam().settings)
        setParameter (p, s.id, s.value);
    host.prepare (48000.0, 256);

    auto drums = makeDrumLoop (48000.0, 24000, 2);
    host.process (drums);
    OfflineHost::pumpMessages (50);
    ASSERT_GT (p.inputLevelDb.load(), -100.0f);

    const int latency = p.getLatencySamples();
    std::vector<float> values;
    for (auto* param : p.getParameters())
        values.push_back (param->getValue());
    const auto presetName = p.platform.currentName();
    {
        const AllocationCounter counter;
        p.reset();
        EXPECT_EQ (counter.allocations(), 0u);
        EXPECT_EQ (counter.deallocations(), 0u);
    }
    EXPECT_EQ (p.gainReductionDb.load(), 0.0f);
    EXPECT_EQ (p.inputLevelDb.load(), -100.0f);
    EXPECT_EQ (p.getLatencySamples(), latency);
    EXPECT_EQ (p.platform.currentName(), presetName);
    std::vector<float> after;
    for (auto* param : p.getParameters())
        after.push_back (param->getValue());
    EXPECT_EQ (after, values);

    juce::AudioBuffer<float> quiet (2, 24000);
    quiet.clear();
    host.process (quiet);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < quiet.getNumSamples(); ++i)
            ASSERT_EQ (quiet.getSample (ch, i), 0.0f) << "channel " << ch << " sample " << i;
    EXPECT_EQ (p.getLatencySamples(), latency);
}

INSTANTIATE_TEST_SUITE_P (Cases, ProcessorReset,
                          ::testing::Values (ProcessorResetCase{"Defaults", {}},
                                             ProcessorResetCase{"FourTimesHalfMix", {{"os", 2.0f}, {"mix", 50.0f}}},
                                             ProcessorResetCase{"HotDelta", {{"hot", 1.0f}, {"delta", 1.0f}}},
                                             ProcessorResetCase{"BypassedLoud", {{"bypass", 1.0f}, {"output", 6.0f}}}),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (ProcessorResetOnly, BeforePrepareChangesNothing)
{
    SolvarkProcessor p;
    const AllocationCounter counter;
    p.reset();
    EXPECT_EQ (counter.allocations(), 0u);
    EXPECT_EQ (p.getLatencySamples(), 0);
}

// A host that re-activates the plug-in from another thread while its audio thread is inside a
// block (the wrappers hold the callback lock around every block) must not reallocate under it.
TEST (ProcessorPrepareWhileProcessing, PrepareWaitsForTheBlockInFlight)
{
    SolvarkProcessor p;
    OfflineHost host (p);
    host.prepare (48000.0, 256);

    std::atomic<bool> prepared{false};
    std::thread other;
    {
        const juce::ScopedLock block (p.getCallbackLock());
        other = std::thread (
            [&]
            {
                p.prepareToPlay (48000.0, 256);
                prepared = true;
            });
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        EXPECT_FALSE (prepared.load());
    }
    other.join();
    EXPECT_TRUE (prepared.load());
}

TEST (ProcessorPrepareWhileProcessing, ResetFromAnotherThreadLeavesTheBlockInFlightAlone)
{
    SolvarkProcessor p;
    OfflineHost host (p);
    host.prepare (48000.0, 256);
    auto drums = makeDrumLoop (48000.0, 4800, 2);
    host.process (drums);
    const float level = p.inputLevelDb.load();
    ASSERT_GT (level, -100.0f);

    const juce::ScopedLock block (p.getCallbackLock());
    std::thread other ([&] { p.reset(); });
    other.join();
    EXPECT_EQ (p.inputLevelDb.load(), level);
}
