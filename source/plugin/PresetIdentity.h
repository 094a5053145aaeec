#pragma once

#include <juce_core/juce_core.h>

namespace solvark
{
/** Where the current preset came from; the numbers are stored nowhere, the
    texts are ("presetBank" in the plug-in state). */
enum class PresetKind
{
    factory = 0,
    user = 1,
    file = 2
};

juce::String presetKindToText (PresetKind kind);

/** "user" and "file" map to their kinds; anything else is factory. */
PresetKind presetKindFromText (const juce::String& text);

/** The current preset as the top bar shows it. */
struct PresetIdentity
{
    juce::String name;
    PresetKind kind = PresetKind::factory;
    int slot = 0; // 0 = A, 1 = B

    bool operator== (const PresetIdentity& other) const
    {
        return name == other.name && kind == other.kind && slot == other.slot;
    }
};
} // namespace solvark
