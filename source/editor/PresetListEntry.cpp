#include "editor/PresetListEntry.h"

#include <cmath>

namespace solvark
{
float PresetListEntry::valueOr (const juce::Identifier& parameterId, float fallback) const
{
    if (const auto* value = values.getVarPointer (parameterId))
        return static_cast<float> (static_cast<double> (*value));
    return fallback;
}
} // namespace solvark

namespace solvark::ui
{
namespace
{
    const juce::String separator = juce::String::fromUTF8 (" \xc2\xb7 ");

    bool isHot (const PresetListEntry& entry) { return entry.valueOr ("hot", 0.0f) > 0.5f; }

    /** Rounds halves to even, as the mode choice and the mix readout do. */
    int roundToEven (float value) { return static_cast<int> (std::nearbyint (value)); }
} // namespace

juce::String modeName (const PresetListEntry& entry)
{
    static const char* const names[] = {"VOX", "VOX AIR", "DRUMS", "ROOM", "BASS", "GUITAR", "BUS", "MASTER"};
    return names[juce::jlimit (0, 7, roundToEven (entry.valueOr ("mode", 0.0f)))];
}

juce::String modeLabel (const PresetListEntry& entry)
{
    return isHot (entry) ? juce::String ("HOT") : modeName (entry);
}

juce::String settingsSummary (const PresetListEntry& entry)
{
    juce::StringArray parts;
    // A hot preset's chip says HOT, so the mode moves into the summary.
    if (isHot (entry))
        parts.add (modeName (entry));

    parts.add ("AMOUNT " + juce::String (entry.valueOr ("amount", 3.0f), 1));

    const float snap = entry.valueOr ("snap", 0.5f);
    if (snap >= 0.65f)
        parts.add ("FAST");
    else if (snap <= 0.35f)
        parts.add ("SLOW");

    const float mix = entry.valueOr ("mix", 100.0f);
    if (mix < 99.5f)
        parts.add ("MIX " + juce::String (roundToEven (mix)));

    return parts.joinIntoString (separator);
}

tavu::PresetBrowserModel::Item browserItem (const PresetListEntry& entry)
{
    tavu::PresetBrowserModel::Item item = entry;
    item.settingsSummary = settingsSummary (entry);
    item.modeLabel = modeLabel (entry);
    return item;
}

std::vector<tavu::PresetBrowserModel::Item> browserItems (const std::vector<PresetListEntry>& entries)
{
    std::vector<tavu::PresetBrowserModel::Item> items;
    items.reserve (entries.size());
    for (const auto& entry : entries)
        items.push_back (browserItem (entry));
    return items;
}
} // namespace solvark::ui
