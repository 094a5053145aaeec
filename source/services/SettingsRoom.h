#pragma once

#include <juce_core/juce_core.h>
#include <optional>

namespace tavu::settings
{
/** Far above any settings file the product writes; a larger file is something else. */
inline constexpr size_t maxFileBytes = 4 << 20;

/** True for the keys of the three preset lists. */
bool isList (const juce::String& key);

/** True when a list's stored text keeps within what one list may take of the
    file's size and of the reader's work on it, so that the three lists and
    every other setting load together. */
bool fitsAsList (const juce::String& storedText);

/** The values read from a settings file, as far as a save can write them back
    with room left for every change the product makes: the three lists at their
    largest and a few small values. The lists that fit as lists and our small
    values (flags and the like) take that room; every other value is taken in
    the file's order while it fits in the rest of the reader's limits, and
    those from the first that does not on are left out (named in `notes`).
    Nothing when a value cannot be written at all. */
std::optional<juce::StringPairArray> writableShare (const juce::StringPairArray& values, juce::StringArray* notes);
} // namespace tavu::settings
