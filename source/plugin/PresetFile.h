#pragma once

#include "plugin/PresetRecord.h"

#include <optional>

namespace solvark
{
/** The extension of preset files, with its dot. */
inline constexpr const char* presetFileExtension = ".solvark";

/** A typed name made usable as a file name on every platform; empty when nothing usable remains. */
juce::String sanitisePresetName (const juce::String& text);

/** Tags from a text separated by commas or semicolons: trimmed, without
    leading '#', lower case, each once, in order of first appearance. */
juce::StringArray parseTags (const juce::String& text);

/** Writes the record as a preset file (through a temporary file, so a failed
    write leaves an existing file as it was). The folder must exist. */
bool writePresetFile (const juce::File& file, const PresetRecord& record);

/** Reads a preset file leniently; empty when the file is not a preset file. */
std::optional<PresetRecord> readPresetFile (const juce::File& file);
} // namespace solvark
