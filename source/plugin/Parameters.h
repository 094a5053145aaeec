#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace solvark
{
/** The twelve host parameters, in the fixed order that hosts, MIDI learn and
    the plug-in state see as parameter indexes. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace solvark
