#pragma once

#include "PluginTestHelpers.h"

#include <cstring>
#include <string>

/* Whole-processor renders of the drum loop for a table of fixed settings, shared by the tests
   that compare renders bit for bit. */
namespace solvark::testing
{
using juce::AudioChannelSet;

constexpr double renderRate = 48000.0;
constexpr int renderLength = 30000;

struct Settings
{
    const char* name;
    int mode;
    float amount;
    int os;
    float snap = 0.5f;
    bool hot = false;
    bool delta = false;
    float mix = 100.0f;
    bool sidechain = false;
    float output = 0.0f;
    int scHpf = 0;
    bool offline4x = false;
};

/** How a host feeds the processor: its block size and the maximum it prepared for. */
struct Host
{
    int block, prepared;
    bool nonRealtime = false;
};

/** The drum loop, the right channel quieter; the sidechain channels hold a shifted copy. */
inline juce::AudioBuffer<float> makeInput()
{
    const auto drums = makeDrumLoop (renderRate, renderLength + 7000, 1);
    juce::AudioBuffer<float> in (4, renderLength);
    for (int i = 0; i < renderLength; ++i)
    {
        const float v = drums.getSample (0, i);
        in.setSample (0, i, v);
        in.setSample (1, i, v * 0.6f);
        in.setSample (2, i, drums.getSample (0, i + 7000) * 1.4f);
        in.setSample (3, i, drums.getSample (0, i + 3000));
    }
    return in;
}

inline juce::AudioBuffer<float> renderProcessor (const Settings& s, const Host& host,
                                                 const juce::AudioBuffer<float>& input)
{
    SolvarkProcessor p;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (AudioChannelSet::stereo());
    layout.outputBuses.add (AudioChannelSet::stereo());
    layout.inputBuses.add (s.sidechain ? AudioChannelSet::stereo() : AudioChannelSet::disabled());
    EXPECT_TRUE (p.setBusesLayout (layout));

    setParameter (p, "mode", static_cast<float> (s.mode));
    setParameter (p, "amount", s.amount);
    setParameter (p, "snap", s.snap);
    setParameter (p, "hot", s.hot ? 1.0f : 0.0f);
    setParameter (p, "delta", s.delta ? 1.0f : 0.0f);
    setParameter (p, "mix", s.mix);
    setParameter (p, "output", s.output);
    setParameter (p, "scExt", s.sidechain ? 1.0f : 0.0f);
    setParameter (p, "scHpf", static_cast<float> (s.scHpf));
    setParameter (p, "os", static_cast<float> (s.os));
    setParameter (p, "osOffline", s.offline4x ? 1.0f : 0.0f);

    p.setNonRealtime (host.nonRealtime);
    p.setRateAndBufferSizeDetails (renderRate, host.prepared);
    p.prepareToPlay (renderRate, host.prepared);

    const int channels = s.sidechain ? 4 : 2;
    juce::AudioBuffer<float> out (2, renderLength);
    juce::AudioBuffer<float> block (channels, host.block);
    juce::MidiBuffer midi;
    for (int start = 0; start < renderLength; start += host.block)
    {
        const int n = std::min (host.block, renderLength - start);
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), channels, n);
        for (int ch = 0; ch < channels; ++ch)
            view.copyFrom (ch, 0, input, ch, start, n);
        p.processBlock (view, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom (ch, start, view, ch, 0, n);
    }
    p.releaseResources();
    return out;
}

/** Empty when bit-identical; otherwise where and by how much the renders differ. */
inline std::string difference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    int first = -1;
    float largest = 0.0f;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
    {
        const float* x = a.getReadPointer (ch);
        const float* y = b.getReadPointer (ch);
        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            if (std::memcmp (x + i, y + i, sizeof (float)) == 0)
                continue;
            first = first < 0 ? i : std::min (first, i);
            largest = std::max (largest, std::fabs (x[i] - y[i]));
        }
    }
    if (first < 0)
        return {};
    return "first differs at sample " + std::to_string (first) + ", largest difference " +
           std::to_string (juce::Decibels::gainToDecibels (largest, -400.0f)) + " dBFS";
}

inline const Settings settingsTable[] = {
    {"VOX 1x", 0, 4.0f, 0},
    {"VOX 2x", 0, 4.0f, 1},
    {"VOX 4x", 0, 4.0f, 2},
    {"VOX AIR 1x", 1, 6.0f, 0},
    {"VOX AIR 2x", 1, 6.0f, 1},
    {"VOX AIR 4x", 1, 6.0f, 2},
    {"DRUMS 1x", 2, 5.0f, 0},
    {"DRUMS 2x", 2, 5.0f, 1},
    {"DRUMS 4x", 2, 5.0f, 2},
    {"ROOM 1x", 3, 7.0f, 0},
    {"ROOM 2x", 3, 7.0f, 1},
    {"ROOM 4x", 3, 7.0f, 2},
    {"BASS 1x", 4, 3.0f, 0},
    {"BASS 2x", 4, 3.0f, 1},
    {"BASS 4x", 4, 3.0f, 2},
    {"GUITAR 1x", 5, 8.0f, 0},
    {"GUITAR 2x", 5, 8.0f, 1},
    {"GUITAR 4x", 5, 8.0f, 2},
    {"BUS 1x", 6, 9.0f, 0},
    {"BUS 2x", 6, 9.0f, 1},
    {"BUS 4x", 6, 9.0f, 2},
    {"MASTER 1x", 7, 8.0f, 0},
    {"MASTER 2x", 7, 8.0f, 1},
    {"MASTER 4x", 7, 8.0f, 2},
    {"BUS snap delta 2x", 6, 9.0f, 1, 0.8f, false, true},
    {"DRUMS hot 1x", 2, 10.0f, 0, 0.2f, true},
    {"GUITAR hot delta 4x", 5, 7.0f, 2, 0.5f, true, true},
    {"VOX mix delta 1x", 0, 6.0f, 0, 0.5f, false, true, 40.0f},
    {"ROOM mix 4x", 3, 5.0f, 2, 0.9f, false, false, 60.0f},
    {"MASTER mix output 2x", 7, 10.0f, 1, 0.1f, true, false, 25.0f, false, -7.5f},
    {"BASS sidechain 1x", 4, 6.0f, 0, 0.5f, false, false, 100.0f, true},
    {"VOX AIR sidechain 2x", 1, 8.0f, 1, 0.7f, false, false, 100.0f, true, 0.0f, 4},
    {"DRUMS sidechain delta mix 4x", 2, 9.0f, 2, 0.3f, true, true, 70.0f, true, 0.0f, 2},
};
} // namespace solvark::testing
