#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

namespace solvark::testing
{
/** Loads the first plug-in of a built VST3 bundle through the framework's own VST3 hosting, at
    48 kHz with blocks of up to 512; null, with `error` saying why when the host gave a reason. */
std::unique_ptr<juce::AudioPluginInstance> loadVst3Bundle (const juce::File& bundle, juce::String& error);
} // namespace solvark::testing
