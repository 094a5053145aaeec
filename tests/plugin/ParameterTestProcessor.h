#pragma once

#include "plugin/Parameters.h"

namespace solvark::testing
{
/** A bare processor that owns the real parameter set, for tests that need
    parameters without the full plug-in. */
class ParameterTestProcessor final : public juce::AudioProcessor
{
public:
    ParameterTestProcessor() : parameters (*this, nullptr, "SOLVARK", createParameterLayout()) {}

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *parameters.getParameter (id); }
    float realValue (const juce::String& id) { return parameters.getRawParameterValue (id)->load(); }

    const juce::String getName() const override { return "test"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState parameters;
};
} // namespace solvark::testing
