#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace solvark
{
/** "bypass", "delta", "scExt", "os" and "osOffline" are never part of a preset. */
bool isExcludedFromPresets (const juce::String& paramId);

/** The plain value a preset gives the parameter: its own entry when numeric
    and finite, else the parameter's default; clamped to the range. */
float presetValueFor (const juce::RangedAudioParameter& parameter, const juce::NamedValueSet& values);

/** The preset parameters' current plain values, in parameter order. */
juce::NamedValueSet capturePresetValues (juce::AudioProcessor& processor);

/** One entry per preset parameter: the given values completed with defaults and clamped. */
juce::NamedValueSet resolvePresetValues (juce::AudioProcessor& processor, const juce::NamedValueSet& values);

/** Message thread: sets every preset parameter to its preset value, one host
    gesture per changed parameter. Returns the number changed. */
int applyPreset (juce::AudioProcessor& processor, const juce::NamedValueSet& values);

/** How many preset parameters applyPreset would change. */
int countPresetDifferences (juce::AudioProcessor& processor, const juce::NamedValueSet& values);
} // namespace solvark
