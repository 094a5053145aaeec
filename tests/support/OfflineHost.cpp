#include "support/OfflineHost.h"

#include "support/MessageLoop.h"

#include <cmath>

namespace solvark::testing
{
OfflineHost::OfflineHost (juce::AudioProcessor& p) : processor (p) {}

OfflineHost::~OfflineHost()
{
    if (prepared)
        processor.releaseResources();
}

int OfflineHost::numChannels() const
{
    return juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
}

void OfflineHost::prepare (double sampleRate, int maximumBlockSize, bool nonRealtime)
{
    rate = sampleRate;
    maxBlock = maximumBlockSize;
    processor.setNonRealtime (nonRealtime);
    processor.setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
    processor.prepareToPlay (sampleRate, maximumBlockSize);
    scratch.setSize (numChannels(), maximumBlockSize);
    blockMidi.ensureSize (4096);
    prepared = true;
}

void OfflineHost::processBlock (juce::AudioBuffer<float>& block, juce::MidiBuffer& midi, bool bypassed)
{
    const juce::ScopedLock sl (processor.getCallbackLock());
    if (bypassed)
        processor.processBlockBypassed (block, midi);
    else
        processor.processBlock (block, midi);
}

void OfflineHost::process (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi, bool bypassed)
{
    jassert (prepared);
    const int channels = juce::jmin (audio.getNumChannels(), scratch.getNumChannels());
    for (int start = 0; start < audio.getNumSamples(); start += maxBlock)
    {
        const int n = juce::jmin (maxBlock, audio.getNumSamples() - start);
        juce::AudioBuffer<float> view (scratch.getArrayOfWritePointers(), scratch.getNumChannels(), n);
        view.clear();
        for (int ch = 0; ch < channels; ++ch)
            view.copyFrom (ch, 0, audio, ch, start, n);

        blockMidi.clear();
        blockMidi.addEvents (midi, start, n, -start);
        processBlock (view, blockMidi, bypassed);

        for (int ch = 0; ch < channels; ++ch)
            audio.copyFrom (ch, start, view, ch, 0, n);
    }
}

void OfflineHost::pumpMessages (int milliseconds) { runMessageLoop (milliseconds); }

juce::AudioBuffer<float> makeDrumLoop (double sampleRate, int numSamples, int numChannels, float peak)
{
    juce::AudioBuffer<float> out (numChannels, numSamples);
    juce::Random random (1234);
    const int beat = juce::jmax (1, static_cast<int> (sampleRate * 0.25));
    for (int i = 0; i < numSamples; ++i)
    {
        const int inBeat = i % beat;
        const double t = inBeat / sampleRate;
        const bool kick = (i / beat) % 2 == 0;
        const double env = std::exp (-t * (kick ? 18.0 : 35.0));
        const double body = kick ? std::sin (2.0 * juce::MathConstants<double>::pi * 55.0 * t) : 0.0;
        const double noise = random.nextFloat() * 2.0 - 1.0;
        const auto v = static_cast<float> (peak * env * (kick ? 0.8 * body + 0.2 * noise : noise));
        for (int ch = 0; ch < numChannels; ++ch)
            out.setSample (ch, i, v);
    }
    return out;
}
} // namespace solvark::testing
