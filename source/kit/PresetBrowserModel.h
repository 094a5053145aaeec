#pragma once

#include <functional>
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace tavu
{
/**
    The preset browser's records and list logic, apart from the component so
    that owners can fill the records and tests can check the lists without a
    window. `PresetBrowser` derives from it, so its owners name these as
    `tavu::PresetBrowser::Item`, `tavu::PresetBrowser::filterItems` and so on.

    The browser knows nothing of preset files, settings or a processor: items
    come in and actions go out through `Callbacks`. The one product fact it
    knows is that factory presets of the category "Init" add no category and
    cannot be hidden.
*/
struct PresetBrowserModel
{
    /** One preset row; the key of an item is its kind's prefix and its name. */
    struct Item
    {
        int kind = 0; // 0 factory, anything else user
        int index = 0;
        juce::String name;
        juce::String category;
        juce::String description;
        juce::StringArray tags;
        bool hidden = false;
        int quickStartIndex = -1;
        juce::String settingsSummary;
        juce::String modeLabel;
    };

    /** Colours of the chip in the mode column. */
    struct ChipLook
    {
        juce::Colour fill;
        juce::Colour text;
    };

    /** Everything the browser does outside itself; each member is optional. */
    struct Callbacks
    {
        std::function<std::vector<Item>()> items;
        juce::StringArray categories;
        bool showQuickStart = false;
        juce::String modeColumnTitle;
        std::function<ChipLook (const Item&)> chipLook;
        std::function<juce::StringArray()> favourites;
        std::function<void (const juce::StringArray&)> setFavourites;
        /** Returns the name the preset has now, or empty when the rename failed. */
        std::function<juce::String (const Item&, const juce::String&)> rename;
        /** Returns true when the preset is gone. */
        std::function<bool (const Item&)> remove;
        std::function<void (const Item&)> showInFolder;
        std::function<juce::String()> currentKey;
        std::function<void (const Item&)> load;
        std::function<void (const Item&)> editMeta;
        std::function<void (const Item&, bool)> setHidden;
        std::function<juce::StringArray()> recentKeys;
        std::function<void()> saveAs;
        std::function<void()> close;
    };

    static inline const juce::String allCategory{"All"};
    static inline const juce::String favouritesCategory{"Favourites"};
    static inline const juce::String recentCategory{"Recent"};
    static inline const juce::String quickStartCategory{"Quick Start"};
    static inline const juce::String userCategory{"User"};
    static inline const juce::String initCategory{"Init"};

    static bool isFactory (const Item& item) { return item.kind == 0; }

    /** "F:" + name for a factory item, "U:" + name for a user item. */
    static juce::String itemKey (const Item& item);

    /** "All", "Favourites", "Recent", optionally "Quick Start", the fixed names,
        the categories of factory items (never "Init"), and "User" last. */
    static juce::StringArray buildCategories (const std::vector<Item>& items, const juce::StringArray& fixed,
                                              bool quickStart);

    /** The words of a search text, without empty words and leading '#'. */
    static juce::StringArray searchTerms (const juce::String& text);

    /** True when every term occurs, ignoring case, in the name, category,
        description or tags of the item. */
    static bool matchesTerms (const Item& item, const juce::StringArray& terms);

    /** The items of a category that match a search text, in display order. */
    static std::vector<Item> filterItems (const std::vector<Item>& items, const juce::String& category,
                                          const juce::String& search, const juce::StringArray& favourites,
                                          const juce::StringArray& recent);
};
} // namespace tavu
