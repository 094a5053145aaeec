#include "SettingsRenders.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <functional>
#include <numeric>
#include <vector>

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

/** The renders of settingsTable, in order, as recorded; any speed-up must keep every bit. The same build gives
    other last bits on some machines (seen across x86-64 machines of one Debian release, whatever maths-library
    variant the processor picks), so each machine kind seen has its row, and all renders must match one row. */
const std::uint64_t pinned[][33] = {
    {
        0xa569a1bdb927d68dull, 0xd7edcbcb921621c2ull, 0xe290507904923d1dull, 0xb51ba67220c8873bull,
        0xf733776fa73af3baull, 0x007c8aa7aeefc584ull, 0x6992dc0f5d40f0dfull, 0x63cbb4fc605df216ull,
        0x45a90918bc4daa52ull, 0x59a13737177d84fcull, 0x97297869da84c252ull, 0x0090f533f9b607ebull,
        0x644def2e1208739cull, 0x55220d46a0326c03ull, 0x846cf3454668e262ull, 0x4ae70cb90a05da76ull,
        0x6ac73aaedf85368dull, 0xeacb9954aabc14e4ull, 0xd4c21b368971840eull, 0xa9eb6e585d749182ull,
        0x52f7e1ac818e4d4dull, 0xf880c3d3db6d5ce3ull, 0x2a81f25b48bcc3c7ull, 0x103e2d77218bcbe9ull,
        0xbdbb5b6eccbcc169ull, 0x1534a594c628fb6cull, 0x14d27cd49b343f5cull, 0xec50607089105fb8ull,
        0x0aa2944945d0b85bull, 0xe17f65457cbd516bull, 0x477e0a9098a2c8b1ull, 0x7fe7c8c55ab557f7ull,
        0xb4e7b0cc8e7fb35bull,
    },
    {
        0x1cbed2899296e96dull, 0x771fd996dca1e301ull, 0x966acf54b698de91ull, 0x27b89340964eb1a3ull,
        0x68f2da6c57e45085ull, 0x7e83c906119b830full, 0xb239980a5a26d868ull, 0x5c76aa3964f763c2ull,
        0x530e420dbd7260afull, 0xd1e00649157e17cfull, 0x4823ec6e76b841c3ull, 0x2b0422853dbbcf4aull,
        0xb6c2fabb523bde47ull, 0xd3ca94821f265f19ull, 0x617a4eefdd7c1e59ull, 0xa210040ebbdd9c63ull,
        0x6e0cf67218e154c0ull, 0x818724fa168361c4ull, 0x6417bf4e39ba4810ull, 0x11f0a5d5e5ec9e86ull,
        0x02d5f1be2c8217e0ull, 0xc122526c4c2e7b36ull, 0x5de648c78d899196ull, 0x1b76a7e7d547a714ull,
        0xeba601be8d2daba0ull, 0xa441a19aef2a6eb5ull, 0x7eb0d21e8b61d331ull, 0xa8cd3cc9669236eeull,
        0x3c2d2405e8fe7c82ull, 0xce23e2421c811522ull, 0xd629afada41aa221ull, 0xa3b223d8c122dd4dull,
        0x8a2e4ca424fb34a9ull,
    },
};
} // namespace

TEST (PinnedOutput, RendersOfTheSettingsTableKeepTheirRecordedBits)
{
    const auto input = makeInput();
    std::vector<std::uint64_t> hashes;
    for (const auto& s : settingsTable)
        hashes.push_back (hashOf (renderProcessor (s, {512, 512}, input)));

    // Compare with the row that matches most, so a change shows as the renders it moved.
    const auto* closest = std::max_element (
        std::begin (pinned), std::end (pinned),
        [&] (const auto& a, const auto& b)
        {
            return std::inner_product (hashes.begin(), hashes.end(), a, 0, std::plus<>(), std::equal_to<>()) <
                   std::inner_product (hashes.begin(), hashes.end(), b, 0, std::plus<>(), std::equal_to<>());
        });
    ASSERT_EQ (std::size (*closest), hashes.size());
    for (size_t i = 0; i < hashes.size(); ++i)
        EXPECT_EQ (hex (hashes[i]), hex ((*closest)[i])) << settingsTable[i].name;
}
