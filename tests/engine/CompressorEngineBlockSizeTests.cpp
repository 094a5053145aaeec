#include "engine/CompressorEngine.h"
#include "engine/Voicing.h"
#include "support/OfflineHost.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace solvark;

namespace
{
constexpr double rate = 48000.0;
constexpr int length = 24000;

struct Case
{
    const char* name;
    int mode;
    float amount, snap;
    bool hot, delta;
    float mix;
    bool sidechain;
    int scHpf = 0;
};

EngineParams paramsFor (const Case& c, int oversampling)
{
    EngineParams p;
    applyVoicing (computeVoicing ({c.mode, c.amount, c.snap, c.hot, c.scHpf}), p);
    p.lookaheadAlways = true;
    p.oversampling = oversampling;
    p.mix = c.mix;
    p.delta = c.delta;
    p.externalSidechain = c.sidechain;
    return p;
}

/** Renders the drum loop (right channel quieter) in blocks of `block`, preparing for `prepared`. */
juce::AudioBuffer<float> render (const Case& c, int oversampling, int block, int prepared)
{
    const auto drums = solvark::testing::makeDrumLoop (rate, length + 5000, 1);
    juce::AudioBuffer<float> audio (2, length), sidechain (2, length);
    for (int i = 0; i < length; ++i)
    {
        audio.setSample (0, i, drums.getSample (0, i));
        audio.setSample (1, i, drums.getSample (0, i) * 0.7f);
        sidechain.setSample (0, i, drums.getSample (0, i + 5000));
        sidechain.setSample (1, i, drums.getSample (0, i + 2500) * 1.3f);
    }

    const auto p = paramsFor (c, oversampling);
    CompressorEngine engine;
    engine.prepare (rate, prepared, p, false);
    for (int start = 0; start < length; start += block)
    {
        const int n = std::min (block, length - start);
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, start, n);
        const juce::AudioBuffer<float> sc (sidechain.getArrayOfWritePointers(), 2, start, n);
        engine.setParameters (p, false);
        engine.process (view, 2, c.sidechain ? &sc : nullptr);
    }
    return audio;
}

bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) !=
            0)
            return false;
    return true;
}

const Case cases[] = {
    {"VOX", 0, 5.0f, 0.5f, false, false, 1.0f, false},
    {"VOX AIR", 1, 7.0f, 0.5f, false, false, 1.0f, false},
    {"DRUMS", 2, 5.0f, 0.5f, false, false, 1.0f, false},
    {"ROOM", 3, 8.0f, 0.3f, false, false, 1.0f, false},
    {"BASS", 4, 4.0f, 0.5f, false, false, 1.0f, false},
    {"GUITAR", 5, 6.0f, 0.6f, false, false, 1.0f, false},
    {"BUS delta", 6, 9.0f, 0.8f, false, true, 1.0f, false},
    {"MASTER", 7, 8.0f, 0.5f, false, false, 1.0f, false},
    {"DRUMS hot mix", 2, 10.0f, 0.2f, true, false, 0.45f, false},
    {"GUITAR hot delta mix", 5, 7.0f, 0.5f, true, true, 0.6f, false},
    {"BASS sidechain", 4, 6.0f, 0.5f, false, false, 1.0f, true, 3},
    {"ROOM sidechain delta", 3, 9.0f, 0.9f, true, true, 0.8f, true},
};

const struct
{
    int block, prepared;
} hosts[] = {{1, 1}, {17, 512}, {127, 127}, {510, 512}, {2027, 512}, {2027, 2048}};
} // namespace

TEST (CompressorEngineBlockSize, FixedSettingsRenderTheSameBitsAtEveryBlockSize)
{
    for (const auto& c : cases)
    {
        for (int os = 0; os <= 2; ++os)
        {
            const auto reference = render (c, os, 512, 512);
            for (const auto& host : hosts)
                EXPECT_TRUE (identical (reference, render (c, os, host.block, host.prepared)))
                    << c.name << " at index " << os << ", blocks of " << host.block << " prepared for "
                    << host.prepared;
        }
    }
}
