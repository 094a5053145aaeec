#include "SettingsRenders.h"

using namespace solvark::testing;

namespace
{
const Host hosts[] = {{512, 512}, {1, 1}, {17, 512}, {127, 127}, {510, 512}, {2027, 512}, {2027, 4096}};
} // namespace

TEST (ProcessorBlockSize, FixedSettingsRenderTheSameBitsAtEveryBlockSize)
{
    const auto input = makeInput();
    for (const auto& s : settingsTable)
    {
        const auto reference = renderProcessor (s, hosts[0], input);
        ASSERT_TRUE (allFinite (reference)) << s.name;
        for (const auto& host : hosts)
            EXPECT_EQ (difference (reference, renderProcessor (s, host, input)), "")
                << s.name << ", blocks of " << host.block << " prepared for " << host.prepared;
    }
}

TEST (ProcessorBlockSize, AnOfflineBounceNullsAgainstTheRealtimeRender)
{
    const auto input = makeInput();
    for (const auto& s : {settingsTable[7], settingsTable[24], settingsTable[31]})
    {
        EXPECT_EQ (difference (renderProcessor (s, {512, 512}, input), renderProcessor (s, {4096, 4096, true}, input)),
                   "")
            << s.name;

        // "Offline Render 4x": the bounce is the realtime render at 4x, latency included.
        auto realtime4x = s;
        realtime4x.os = 2;
        auto bounce = s;
        bounce.offline4x = true;
        EXPECT_EQ (difference (renderProcessor (realtime4x, {256, 256}, input),
                               renderProcessor (bounce, {1024, 1024, true}, input)),
                   "")
            << s.name;
    }
}
