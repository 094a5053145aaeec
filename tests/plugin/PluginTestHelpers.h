#pragma once

#include "plugin/SolvarkProcessor.h"
#include "support/OfflineHost.h"

#include <gtest/gtest.h>

namespace solvark::testing
{
inline juce::RangedAudioParameter& parameter (SolvarkProcessor& p, const juce::String& id)
{
    auto* param = p.parameters.getParameter (id);
    EXPECT_NE (param, nullptr) << id;
    return *param;
}

/** Sets a parameter's real value the way a host or a knob would. */
inline void setParameter (SolvarkProcessor& p, const juce::String& id, float value)
{
    auto& param = parameter (p, id);
    param.setValueNotifyingHost (param.convertTo0to1 (value));
}

inline float parameterValue (SolvarkProcessor& p, const juce::String& id)
{
    auto& param = parameter (p, id);
    return param.convertFrom0to1 (param.getValue());
}

/** A knob drag of `steps` value changes, as one gesture. */
inline void dragParameter (SolvarkProcessor& p, const juce::String& id, float to, int steps)
{
    auto& param = parameter (p, id);
    const float from = param.getValue();
    const float target = param.convertTo0to1 (to);
    param.beginChangeGesture();
    for (int i = 1; i <= steps; ++i)
        param.setValueNotifyingHost (from + (target - from) * static_cast<float> (i) / static_cast<float> (steps));
    param.endChangeGesture();
}

inline juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples, float peak = 0.5f, int seed = 42)
{
    juce::AudioBuffer<float> out (numChannels, numSamples);
    juce::Random random (seed);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            out.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * peak);
    return out;
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite (buffer.getSample (ch, i)))
                return false;
    return true;
}

inline juce::MemoryBlock stateOf (SolvarkProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

inline void loadState (SolvarkProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

/** The state's XML text, for checks on its layout. */
inline std::unique_ptr<juce::XmlElement> stateXml (SolvarkProcessor& p)
{
    const auto block = stateOf (p);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
}

inline juce::MemoryBlock stateFromXml (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}
} // namespace solvark::testing
