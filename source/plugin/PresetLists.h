#pragma once

#include <juce_core/juce_core.h>

namespace solvark
{
/** "U:" + name for a user preset, "F:" + name for a factory preset. */
juce::String presetKey (bool isUser, const juce::String& name);

/** Message thread. The lists live in the shared settings file and every
    change is saved before the call returns. */
juce::StringArray readSettingsList (const juce::String& settingsKey);
void writeSettingsList (const juce::String& settingsKey, const juce::StringArray& entries);

/** Stores the keys as "favourites" in their order, without empty keys or repeats. */
void setFavourites (const juce::StringArray& keys);

/** Moves the preset's key to the front of "recentPresets" (at most 10 entries). */
void pushRecentPreset (bool isUser, const juce::String& name);

/** Hides or shows a factory preset; "Default" and non-factory names are ignored. */
void setPresetHidden (const juce::String& factoryName, bool hide);

/** Renames a key in place, or removes it when newKey is empty or already listed. */
void replaceInSettingsList (const juce::String& settingsKey, const juce::String& oldKey, const juce::String& newKey);

/** The same in several lists, saved together: one action, one wait for the settings lock at most. */
void replaceInSettingsLists (const juce::StringArray& settingsKeys, const juce::String& oldKey,
                             const juce::String& newKey);

bool showHiddenPresets();
void setShowHiddenPresets (bool show);
} // namespace solvark
