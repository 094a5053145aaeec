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

namespace
{
    // The recent list is newest first; a favourite or a hidden preset is appended.
    tavu::settings::ListEnd newestEnd (const juce::String& settingsKey)
    {
        return settingsKey == recentKey ? tavu::settings::ListEnd::front : tavu::settings::ListEnd::back;
    }

    /** Lists change by their edits, applied to the list as the shared file holds it when saved. */
    void editSettingsList (const juce::String& settingsKey, std::function<juce::StringArray (juce::StringArray)> edit)
    {
        tavu::settings::editList (settingsKey, std::move (edit), newestEnd (settingsKey));
    }
} // namespace

void writeSettingsList (const juce::String& settingsKey, const juce::StringArray& entries)
{
    tavu::settings::storeList (settingsKey, entries, newestEnd (settingsKey));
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
    editSettingsList (recentKey,
                      [key = presetKey (isUser, name)] (juce::StringArray recent)
                      {
                          recent.removeString (key, false);
                          recent.insert (0, key);
                          while (recent.size() > maxRecent)
                              recent.remove (recent.size() - 1);
                          return recent;
                      });
}

void setPresetHidden (const juce::String& factoryName, bool hide)
{
    if (factoryName == "Default" || factoryIndexOf (factoryName) < 0)
        return;

    editSettingsList (hiddenKey,
                      [factoryName, hide] (juce::StringArray hidden)
                      {
                          if (hide)
                              hidden.addIfNotAlreadyThere (factoryName, false);
                          else
                              hidden.removeString (factoryName, false);
                          return hidden;
                      });
}

void replaceInSettingsList (const juce::String& settingsKey, const juce::String& oldKey, const juce::String& newKey)
{
    replaceInSettingsLists (juce::StringArray (settingsKey), oldKey, newKey);
}

void replaceInSettingsLists (const juce::StringArray& settingsKeys, const juce::String& oldKey,
                             const juce::String& newKey)
{
    if (newKey == oldKey)
        return;

    std::vector<tavu::settings::ListEdit> edits;
    for (const auto& settingsKey : settingsKeys)
    {
        if (!readSettingsList (settingsKey).contains (oldKey, false))
            continue;
        edits.push_back ({settingsKey,
                          [oldKey, newKey] (juce::StringArray entries)
                          {
                              const int index = entries.indexOf (oldKey, false);
                              if (index < 0)
                                  return entries;
                              if (newKey.isNotEmpty() && !entries.contains (newKey, false))
                                  entries.set (index, newKey);
                              else
                                  entries.remove (index);
                              return entries;
                          },
                          newestEnd (settingsKey)});
    }
    if (!edits.empty())
        tavu::settings::editLists (std::move (edits));
}

bool showHiddenPresets() { return tavu::settings::file()->getBoolValue (showHiddenKey, false); }

void setShowHiddenPresets (bool show) { tavu::settings::store (showHiddenKey, show); }
} // namespace solvark
