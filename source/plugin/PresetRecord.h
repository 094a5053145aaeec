#pragma once

#include <juce_core/juce_core.h>

namespace solvark
{
/** The descriptive part of a user preset. */
struct PresetMeta
{
    juce::String category{"User"};
    juce::StringArray tags; // lower case, see parseTags
    juce::String description;
};

/** A preset as read from or written to a preset file: parameter identifier
    to plain value (a double, in the parameter's own units). */
struct PresetRecord
{
    juce::String name;
    PresetMeta meta;
    juce::NamedValueSet values;
};
} // namespace solvark
