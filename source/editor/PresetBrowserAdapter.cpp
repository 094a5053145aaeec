#include "editor/PresetBrowserAdapter.h"

#include "plugin/FactoryPresets.h"
#include "plugin/FailureLog.h"
#include "plugin/PresetFile.h"
#include "plugin/PresetLists.h"
#include "plugin/PresetParameters.h"
#include "plugin/SolvarkProcessor.h"
#include "plugin/UserPresetLibrary.h"
#include "services/Settings.h"

namespace solvark::ui
{
namespace
{
    using Item = tavu::PresetBrowserModel::Item;

    int quickStartIndexOf (const juce::String& name)
    {
        const auto& picks = quickPicks();
        int found = -1;
        for (int i = 0; i < static_cast<int> (picks.size()); ++i)
            if (picks[static_cast<size_t> (i)].presetName == name)
                found = i;
        return found;
    }

    void addFactoryEntries (SolvarkProcessor& processor, std::vector<PresetListEntry>& entries)
    {
        const auto hiddenList = readSettingsList (tavu::settings::keys::hiddenPresets);
        const bool showHidden = showHiddenPresets();
        const auto& table = factoryPresets();

        for (int i = 0; i < static_cast<int> (table.size()); ++i)
        {
            const auto& row = table[static_cast<size_t> (i)];
            const bool hidden = hiddenList.contains (row.name);
            if (hidden && !showHidden)
                continue;

            PresetListEntry entry{{.kind = 0,
                                   .index = i,
                                   .name = row.name,
                                   .category = row.category,
                                   .description = row.description,
                                   .tags = row.tags,
                                   .hidden = hidden,
                                   .quickStartIndex = quickStartIndexOf (row.name),
                                   .settingsSummary = {}, // both from the values, in browserItem
                                   .modeLabel = {}},
                                  resolvePresetValues (processor, factoryValues (row))};
            entries.push_back (std::move (entry));
        }
    }

    void addUserEntries (SolvarkProcessor& processor, std::vector<PresetListEntry>& entries)
    {
        const auto files = listUserPresetFiles();
        for (int i = 0; i < files.size(); ++i)
        {
            // Damaged, empty, unreadable and foreign files are left out; the
            // others keep their positions in the folder.
            const auto record = readPresetFile (files[i]);
            if (!record.has_value())
            {
                failureLog::unreadableListed (files[i]);
                continue;
            }

            PresetListEntry entry{{.kind = 1,
                                   .index = i,
                                   .name = files[i].getFileNameWithoutExtension(),
                                   .category = record->meta.category,
                                   .description = record->meta.description,
                                   .tags = record->meta.tags,
                                   .settingsSummary = {},
                                   .modeLabel = {}},
                                  resolvePresetValues (processor, record->values)};
            entries.push_back (std::move (entry));
        }
    }

    tavu::PresetBrowserModel::ChipLook chipLookFor (const Item& item)
    {
        if (item.modeLabel == "HOT")
            return {juce::Colour (0xffc8321e), juce::Colour (0xfff4ecdc)};
        return {juce::Colour (0xffdcd2bd), juce::Colour (0xff1c1b1a)};
    }

    juce::String currentKeyOf (const Platform& platform)
    {
        const auto id = platform.identity();
        if (id.kind == PresetKind::file)
            return {};
        return presetKey (id.kind == PresetKind::user, id.name);
    }
} // namespace

std::vector<PresetListEntry> presetListEntries (SolvarkProcessor& processor)
{
    std::vector<PresetListEntry> entries;
    entries.reserve (factoryPresets().size());
    addFactoryEntries (processor, entries);
    addUserEntries (processor, entries);
    return entries;
}

bool loadPresetItem (SolvarkProcessor& processor, const Item& item)
{
    if (item.kind != 0)
        return item.name.isNotEmpty() && processor.platform.loadPresetFile (presetFileFor (item.name));
    return processor.platform.loadFactory (factoryIndexOf (item.name), true);
}

tavu::PresetBrowserModel::Callbacks presetCallbacks (SolvarkProcessor& processor)
{
    auto& platform = processor.platform;
    tavu::PresetBrowserModel::Callbacks callbacks;

    callbacks.items = [&processor] { return browserItems (presetListEntries (processor)); };
    callbacks.categories = factoryCategories();
    callbacks.showQuickStart = !quickPicks().empty();
    callbacks.modeColumnTitle = "MODE";
    callbacks.chipLook = chipLookFor;
    callbacks.favourites = [] { return readSettingsList (tavu::settings::keys::favourites); };
    callbacks.setFavourites = [] (const juce::StringArray& keys) { setFavourites (keys); };
    callbacks.rename = [&platform] (const Item& item, const juce::String& typedName)
    {
        if (!platform.renameUserPreset (item.name, typedName))
            return juce::String();
        return sanitisePresetName (typedName);
    };
    callbacks.remove = [&platform] (const Item& item) { return platform.deleteUserPreset (item.name); };
    callbacks.showInFolder = [] (const Item& item) { presetFileFor (item.name).revealToUser(); };
    callbacks.currentKey = [&platform] { return currentKeyOf (platform); };
    callbacks.setHidden = [] (const Item& item, bool hide) { setPresetHidden (item.name, hide); };
    callbacks.recentKeys = [] { return readSettingsList (tavu::settings::keys::recentPresets); };
    return callbacks;
}
} // namespace solvark::ui
