#pragma once

#include "plugin/PresetRecord.h"

namespace solvark
{
/** "Presets" in the settings folder; created by the first save, never by reading. */
juce::File presetsFolder();

/** The file of a user preset (it need not exist). */
juce::File presetFileFor (const juce::String& name);

/** A ".solvark" file directly inside the presets folder. */
bool isUserPresetFile (const juce::File& file);

/** The user preset files, in natural order of their names ignoring case. */
juce::Array<juce::File> listUserPresetFiles();

/** Outcome of saveUserPresetFile. */
enum SaveCode
{
    saved = 0,
    nameExists = 1,
    nameUnusable = 2,
    writeFailed = 3
};

/** Saves the record under its cleaned name. On any code but 0 no preset file
    has changed; savedName is set only on 0. */
int saveUserPresetFile (const PresetRecord& record, bool overwrite, juce::String& savedName);

/** Renames a user preset; never replaces another preset. Returns the new name,
    or empty on failure. Updates the favourite and recent keys on success. */
juce::String renameUserPresetFile (const juce::String& oldName, const juce::String& typedName);

/** Moves a user preset to the trash (deletes it when there is no trash) and
    drops its keys from the favourite and recent lists. */
bool deleteUserPresetFile (const juce::String& name);

/** Rewrites a user preset's category, tags and description, keeping its values. */
bool updatePresetMeta (const juce::String& name, const PresetMeta& meta);
} // namespace solvark
