#pragma once

#include "kit/PresetBrowser.h"

namespace tavu::testing
{
using BrowserItem = PresetBrowser::Item;

inline BrowserItem browserItem (int kind, const juce::String& name, const juce::String& category = "VOX")
{
    BrowserItem item;
    item.kind = kind;
    item.name = name;
    item.category = category;
    return item;
}

/** Items named F0, F1, ... (factory) then U0, U1, ... (user). */
inline std::vector<BrowserItem> browserItems (int factoryCount, int userCount)
{
    std::vector<BrowserItem> list;
    for (int i = 0; i < factoryCount; ++i)
        list.push_back (browserItem (0, "F" + juce::String (i)));
    for (int i = 0; i < userCount; ++i)
        list.push_back (browserItem (1, "U" + juce::String (i), "User"));
    return list;
}

/** Callbacks over a list the test owns, recording what the browser asks for. */
struct BrowserOwner
{
    PresetBrowser::Callbacks callbacks (bool withModeColumn = true)
    {
        PresetBrowser::Callbacks c;
        c.items = [this]
        {
            ++reads;
            return items;
        };
        c.categories = {"VOX", "DRUMS"};
        c.showQuickStart = true;
        c.modeColumnTitle = withModeColumn ? "MODE" : "";
        c.favourites = [this]
        {
            ++reads;
            return storedFavourites;
        };
        c.setFavourites = [this] (const juce::StringArray& keys) { storedFavourites = keys; };
        c.rename = [this] (const BrowserItem& item, const juce::String& name)
        {
            renames.add (item.name + ">" + name);
            if (!renameWorks)
                return juce::String();
            for (auto& i : items)
                if (PresetBrowser::itemKey (i) == PresetBrowser::itemKey (item))
                    i.name = name;
            return name;
        };
        c.remove = [this] (const BrowserItem& item)
        {
            removed.add (item.name);
            if (!removeWorks)
                return false;
            items.erase (std::remove_if (items.begin(), items.end(),
                                         [&] (const BrowserItem& i)
                                         { return PresetBrowser::itemKey (i) == PresetBrowser::itemKey (item); }),
                         items.end());
            return true;
        };
        c.currentKey = [this] { return currentKey; };
        c.load = [this] (const BrowserItem& item) { loaded.add (PresetBrowser::itemKey (item)); };
        c.recentKeys = [this]
        {
            ++reads;
            return recent;
        };
        c.close = [this] { ++closes; };
        return c;
    }

    std::vector<BrowserItem> items = browserItems (4, 3);
    juce::StringArray storedFavourites, recent, renames, removed, loaded;
    juce::String currentKey;
    bool renameWorks = true, removeWorks = true;
    int closes = 0;
    /** Reads of the items, the favourites and the recent keys. */
    int reads = 0;
};
} // namespace tavu::testing
