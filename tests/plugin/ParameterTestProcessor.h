#pragma once

#include "plugin/Parameters.h"
#include "support/StubProcessor.h"

namespace solvark::testing
{
/** A bare processor that owns the real parameter set, for tests that need
    parameters without the full plug-in. */
class ParameterTestProcessor final : public StubProcessor
{
public:
    ParameterTestProcessor() : parameters (*this, nullptr, "SOLVARK", createParameterLayout()) {}

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *parameters.getParameter (id); }
    float realValue (const juce::String& id) { return parameters.getRawParameterValue (id)->load(); }
    bool acceptsMidi() const override { return true; }

    juce::AudioProcessorValueTreeState parameters;
};
} // namespace solvark::testing
