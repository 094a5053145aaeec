#include "kit/PresetBrowserModel.h"

#include <algorithm>

namespace tavu
{
juce::String PresetBrowserModel::itemKey (const Item& item) { return (isFactory (item) ? "F:" : "U:") + item.name; }

juce::StringArray PresetBrowserModel::buildCategories (const std::vector<Item>& items, const juce::StringArray& fixed,
                                                       bool quickStart)
{
    juce::StringArray list{allCategory, favouritesCategory, recentCategory};
    if (quickStart)
        list.add (quickStartCategory);

    for (const auto& name : fixed)
        list.addIfNotAlreadyThere (name);

    // User presets carry whatever category their files name; only the factory
    // set and the owner's fixed list decide which categories exist.
    for (const auto& item : items)
        if (isFactory (item) && item.category.isNotEmpty() && item.category != initCategory)
            list.addIfNotAlreadyThere (item.category);

    list.removeString (userCategory);
    list.add (userCategory);
    return list;
}

juce::StringArray PresetBrowserModel::searchTerms (const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens (text.trim(), " ", "");

    juce::StringArray terms;
    for (const auto& token : tokens)
    {
        const auto term = token.trimCharactersAtStart ("#").trim();
        if (term.isNotEmpty())
            terms.add (term);
    }
    return terms;
}

bool PresetBrowserModel::matchesTerms (const Item& item, const juce::StringArray& terms)
{
    if (terms.isEmpty())
        return true;

    const auto tags = item.tags.joinIntoString (" ");
    return std::all_of (terms.begin(), terms.end(),
                        [&] (const juce::String& term)
                        {
                            return item.name.containsIgnoreCase (term) || item.category.containsIgnoreCase (term) ||
                                   item.description.containsIgnoreCase (term) || tags.containsIgnoreCase (term);
                        });
}

std::vector<PresetBrowserModel::Item> PresetBrowserModel::filterItems (const std::vector<Item>& items,
                                                                       const juce::String& category,
                                                                       const juce::String& search,
                                                                       const juce::StringArray& favourites,
                                                                       const juce::StringArray& recent)
{
    const auto terms = searchTerms (search);
    std::vector<Item> result;

    if (category == recentCategory)
    {
        // One row per occurrence in the recent list, in its order.
        for (const auto& key : recent)
            for (const auto& item : items)
                if (itemKey (item) == key && matchesTerms (item, terms))
                    result.push_back (item);
        return result;
    }

    const auto belongs = [&] (const Item& item)
    {
        if (category == allCategory)
            return true;
        if (category == favouritesCategory)
            return favourites.contains (itemKey (item));
        if (category == quickStartCategory)
            return item.quickStartIndex >= 0;
        if (category == userCategory)
            return !isFactory (item);
        return item.category == category;
    };

    for (const auto& item : items)
        if (belongs (item) && matchesTerms (item, terms))
            result.push_back (item);

    if (category == quickStartCategory)
        std::stable_sort (result.begin(), result.end(),
                          [] (const Item& a, const Item& b) { return a.quickStartIndex < b.quickStartIndex; });
    return result;
}
} // namespace tavu
