#include "plugin/PresetLists.h"

#include "plugin/FactoryPresets.h"
#include "services/Settings.h"

namespace solvark
{
namespace
{
    namespace keys = tavu::settings::keys;
    const char* const favouritesKey = keys::favourites;
    const char* const recentKey = keys::recentPresets;
    const char* const hiddenKey = keys::hiddenPresets;
    const char* const showHiddenKey = keys::showHiddenPresets;
    constexpr int maxRecent = 10;
} // namespace

juce::String presetKey (bool isUser, const juce::String& name) { return (isUser ? "U:" : "F:") + name; }

juce::StringArray readSettingsList (const juce::String& settingsKey) { return tavu::settings::readList (settingsKey); }

void writeSettingsList (const juce::String& settingsKey, const juce::StringArray& entries)
{
    // The recent list is newest first; a favourite or a hidden preset is appended.
    using tavu::settings::ListEnd;
    tavu::settings::storeList (settingsKey, entries, settingsKey == recentKey ? ListEnd::front : ListEnd::back);
}

void setFavourites (const juce::StringArray& keys)
{
    juce::StringArray favourites;
    for (const auto& key : keys)
        if (key.isNotEmpty())
            favourites.addIfNotAlreadyThere (key, false);
    writeSettingsList (favouritesKey, favourites);
}

void pushRecentPreset (bool isUser, const juce::String& name)
{
    const auto key = presetKey (isUser, name);
    auto recent = readSettingsList (recentKey);
    recent.removeString (key, false);
    recent.insert (0, key);
    while (recent.size() > maxRecent)
        recent.remove (recent.size() - 1);
    writeSettingsList (recentKey, recent);
}

void setPresetHidden (const juce::String& factoryName, bool hide)
{
    if (factoryName == "Default" || factoryIndexOf (factoryName) < 0)
        return;

    auto hidden = readSettingsList (hiddenKey);
    if (hide)
        hidden.addIfNotAlreadyThere (factoryName, false);
    else
        hidden.removeString (factoryName, false);
    writeSettingsList (hiddenKey, hidden);
}

void replaceInSettingsList (const juce::String& settingsKey, const juce::String& oldKey, const juce::String& newKey)
{
    auto entries = readSettingsList (settingsKey);
    const int index = entries.indexOf (oldKey, false);
    if (index < 0 || newKey == oldKey)
        return;

    if (newKey.isNotEmpty() && !entries.contains (newKey, false))
        entries.set (index, newKey);
    else
        entries.remove (index);
    writeSettingsList (settingsKey, entries);
}

bool showHiddenPresets() { return tavu::settings::file()->getBoolValue (showHiddenKey, false); }

void setShowHiddenPresets (bool show) { tavu::settings::store (showHiddenKey, show); }
} // namespace solvark
