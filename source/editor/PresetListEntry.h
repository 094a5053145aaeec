#pragma once

#include "kit/PresetBrowserModel.h"

#include <vector>

namespace solvark
{
/** One preset as the browser lists it, with its values completed for every preset parameter. The
    index is the factory row, or the position among the user preset files (unreadable ones counted);
    the row's summary and mode label are left to browserItem, which derives them from the values. */
struct PresetListEntry : tavu::PresetBrowserModel::Item
{
    juce::NamedValueSet values;

    float valueOr (const juce::Identifier& parameterId, float fallback) const;
};
} // namespace solvark

namespace solvark::ui
{
/** "VOX" to "MASTER" by the rounded mode value. */
juce::String modeName (const PresetListEntry& entry);

/** "HOT" for presets with all buttons in, else the mode name. */
juce::String modeLabel (const PresetListEntry& entry);

/** A one-line summary such as "ROOM · AMOUNT 7.0 · MIX 60". */
juce::String settingsSummary (const PresetListEntry& entry);

tavu::PresetBrowserModel::Item browserItem (const PresetListEntry& entry);
std::vector<tavu::PresetBrowserModel::Item> browserItems (const std::vector<PresetListEntry>& entries);
} // namespace solvark::ui
