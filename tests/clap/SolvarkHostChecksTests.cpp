#include "ClapTestHost.h"
#include "support/OfflineHost.h"

#include <cmath>
#include <gtest/gtest.h>

// What strict hosts and validators check of SOLVARK.clap with random parameter values.
namespace
{
using namespace solvark::testing;
namespace abi = solvark::clap::abi;

constexpr const char* solvarkId = "com.tavudsp.solvark";

std::vector<abi::ParamInfo> parameterInfos (const ClapTestHost& host)
{
    std::vector<abi::ParamInfo> infos;
    const auto* params = host.ext<abi::PluginParams> (abi::ext::params);
    for (std::uint32_t i = 0; params != nullptr && i < params->count (host.plugin()); ++i)
        if (abi::ParamInfo info{}; params->getInfo (host.plugin(), i, &info))
            infos.push_back (info);
    return infos;
}

/** One random in-range value per parameter (bypass left off so audio is processed),
    at rising random times within `frames` (all at 0 when `frames` is 1). */
ClapEventList randomValues (const std::vector<abi::ParamInfo>& infos, juce::Random& random, int frames = 1)
{
    ClapEventList events;
    std::uint32_t time = 0;
    for (const auto& info : infos)
    {
        if ((info.flags & abi::paramFlag::isBypass) != 0)
            continue;
        auto value = info.minValue + random.nextDouble() * (info.maxValue - info.minValue);
        if ((info.flags & abi::paramFlag::isStepped) != 0)
            value = std::round (value);
        time = juce::jmax (time, (std::uint32_t) random.nextInt (frames));
        events.addParam (info.id, value, time);
    }
    return events;
}

std::unique_ptr<ClapTestHost> loadSolvark()
{
    auto host = std::make_unique<ClapTestHost> (SOLVARK_CLAP_PATH);
    if (!host->loadError.empty() || host->createPlugin (solvarkId) == nullptr)
        return nullptr;
    return host;
}

TEST (SolvarkClapHostChecks, RandomValuesSavedLoadedAndSavedAgainAreTheSameBytes)
{
    juce::Random random (11);
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE (round);
        auto viaFlush = loadSolvark();
        auto viaProcess = loadSolvark();
        ASSERT_NE (viaFlush, nullptr);
        ASSERT_NE (viaProcess, nullptr);
        const auto infos = parameterInfos (*viaFlush);
        const auto events = randomValues (infos, random);

        viaFlush->ext<abi::PluginParams> (abi::ext::params)->flush (viaFlush->plugin(), events.input(), nullptr);
        ASSERT_TRUE (viaProcess->activate (48000.0, 64));
        juce::AudioBuffer<float> io (2, 64), sidechain (2, 64);
        io.clear(), sidechain.clear();
        viaProcess->process ({&io, &sidechain}, {&io}, &events);
        viaProcess->deactivate();

        juce::MemoryBlock flushed, processed;
        ASSERT_TRUE (viaFlush->saveState (flushed));
        ASSERT_TRUE (viaProcess->saveState (processed));
        EXPECT_EQ (flushed, processed) << "a flush and a block with the same events give the same state";

        auto loaded = loadSolvark();
        ASSERT_NE (loaded, nullptr);
        ASSERT_TRUE (loaded->loadState (flushed.getData(), flushed.getSize(), 13));
        for (const auto& info : infos)
            EXPECT_EQ (loaded->paramValue (info.id), viaFlush->paramValue (info.id)) << info.name;
        loaded->pump();
        EXPECT_TRUE (loaded->rescans.empty()) << "the loading host reads the values itself";
        EXPECT_EQ (loaded->dirtyMarks, 0) << "a session that was just opened is not modified";

        juce::MemoryBlock again;
        ASSERT_TRUE (loaded->saveState (again));
        EXPECT_EQ (again, flushed);
    }
}

TEST (SolvarkClapHostChecks, RandomValuesRatesAndBlocksGiveFiniteNormalOutput)
{
    juce::Random random (23);
    for (const auto rate : {8000.0, 44100.0, 96000.0, 768000.0})
    {
        auto host = loadSolvark();
        ASSERT_NE (host, nullptr);
        const auto infos = parameterInfos (*host);
        constexpr std::uint32_t maxBlock = 16384;
        ASSERT_TRUE (host->activate (rate, maxBlock));
        for (int block = 0; block < 24; ++block)
        {
            const auto n = block % 3 == 0 ? (block % 2 == 0 ? 1 : (int) maxBlock) : 1 + random.nextInt ((int) maxBlock);
            const auto inPlace = block % 2 == 0;
            SCOPED_TRACE (juce::String (rate) + " Hz, block " + juce::String (n) + (inPlace ? " in place" : ""));
            const auto drums = makeDrumLoop (rate, n, 2, 0.2f + random.nextFloat());
            auto in = drums;
            juce::AudioBuffer<float> out (2, n), sidechain (makeDrumLoop (rate, n, 2));
            const auto events = randomValues (infos, random, n);
            ASSERT_EQ (host->process ({&in, &sidechain}, {inPlace ? &in : &out}, &events), abi::status::continuing);
            const auto& result = inPlace ? in : out;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    const auto v = result.getSample (ch, i);
                    ASSERT_TRUE (std::isfinite (v)) << i;
                    ASSERT_NE (std::fpclassify (v), FP_SUBNORMAL) << i;
                    if (!inPlace)
                    {
                        ASSERT_EQ (in.getSample (ch, i), drums.getSample (ch, i)) << "input written";
                    }
                }
        }
        host->deactivate();
    }
}
} // namespace
