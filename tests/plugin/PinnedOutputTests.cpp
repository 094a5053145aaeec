#include "SettingsRenders.h"

#include <cinttypes>
#include <cstdio>

using namespace solvark::testing;

namespace
{
/** FNV-1a over the float bits of both channels. */
std::uint64_t hashOf (const juce::AudioBuffer<float>& audio)
{
    std::uint64_t h = 14695981039346656037ull;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*> (audio.getReadPointer (ch));
        for (size_t i = 0; i < sizeof (float) * static_cast<size_t> (audio.getNumSamples()); ++i)
            h = (h ^ bytes[i]) * 1099511628211ull;
    }
    return h;
}

std::string hex (std::uint64_t h)
{
    char text[24];
    std::snprintf (text, sizeof (text), "0x%016" PRIx64, h);
    return text;
}

/** The renders of settingsTable, in order, as recorded; any speed-up must keep every bit. */
const std::uint64_t pinned[] = {
    0xa569a1bdb927d68dull, 0xd7edcbcb921621c2ull, 0xe290507904923d1dull, 0xb51ba67220c8873bull, 0xf733776fa73af3baull,
    0x007c8aa7aeefc584ull, 0x6992dc0f5d40f0dfull, 0x63cbb4fc605df216ull, 0x45a90918bc4daa52ull, 0x59a13737177d84fcull,
    0x97297869da84c252ull, 0x0090f533f9b607ebull, 0x644def2e1208739cull, 0x55220d46a0326c03ull, 0x846cf3454668e262ull,
    0x4ae70cb90a05da76ull, 0x6ac73aaedf85368dull, 0xeacb9954aabc14e4ull, 0xd4c21b368971840eull, 0xa9eb6e585d749182ull,
    0x52f7e1ac818e4d4dull, 0xf880c3d3db6d5ce3ull, 0x2a81f25b48bcc3c7ull, 0x103e2d77218bcbe9ull, 0xbdbb5b6eccbcc169ull,
    0x1534a594c628fb6cull, 0x14d27cd49b343f5cull, 0xec50607089105fb8ull, 0x0aa2944945d0b85bull, 0xe17f65457cbd516bull,
    0x477e0a9098a2c8b1ull, 0x7fe7c8c55ab557f7ull, 0xb4e7b0cc8e7fb35bull,
};
} // namespace

TEST (PinnedOutput, RendersOfTheSettingsTableKeepTheirRecordedBits)
{
    const auto input = makeInput();
    ASSERT_EQ (std::size (pinned), std::size (settingsTable));
    for (size_t i = 0; i < std::size (settingsTable); ++i)
    {
        const auto& s = settingsTable[i];
        EXPECT_EQ (hex (hashOf (renderProcessor (s, {512, 512}, input))), hex (pinned[i])) << s.name;
    }
}
