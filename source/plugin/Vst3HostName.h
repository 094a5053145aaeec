#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace solvark
{
/** The name a VST3 host gives itself through the context it hands the module
    (IHostApplication::getName): at most the interface's 128 UTF-16 units, an
    unpaired surrogate read as U+FFFD; empty when the context gives no name. */
juce::String vst3HostName (Steinberg::FUnknown* hostContext);
} // namespace solvark
