#include "kit/MenuRows.h"

namespace tavu
{
juce::PopupMenu::Item menuItem (const juce::String& text, const juce::String& shortcutText,
                                std::function<void()> action, bool enabled, bool ticked)
{
    juce::PopupMenu::Item item (text);
    item.shortcutKeyDescription = shortcutText;
    item.action = std::move (action);
    item.isEnabled = enabled;
    item.isTicked = ticked;
    return item;
}

juce::PopupMenu::Item subMenuItem (const juce::String& text, const juce::PopupMenu& subMenu,
                                   const juce::String& shortcutText)
{
    juce::PopupMenu::Item item (text);
    item.subMenu = std::make_unique<juce::PopupMenu> (subMenu);
    item.shortcutKeyDescription = shortcutText;
    return item;
}

juce::PopupMenu::Item withTip (juce::PopupMenu::Item item, const juce::String& tip)
{
    auto copy = item;
    copy.customComponent = nullptr;
    auto* row = new TipRow (std::move (copy));
    row->setTooltip (tip);
    item.customComponent = row;
    return item;
}

namespace
{
    /** As the menu measures a row: its text, and its right-hand text after three spaces. */
    int rowWidth (juce::LookAndFeel& look, const juce::String& text, const juce::String& rightText = {})
    {
        int width = 0, height = 0;
        look.getIdealPopupMenuItemSizeWithOptions (rightText.isEmpty() ? text : text + "   " + rightText, false, -1,
                                                   width, height, {});
        return width;
    }
} // namespace

int widestRowWidth (const juce::PopupMenu& menu, juce::LookAndFeel& look)
{
    int widest = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        int width = 0, height = 0;
        if (item.customComponent != nullptr)
            item.customComponent->getIdealSize (width, height);
        else if (!item.isSeparator)
            width = rowWidth (look, item.text, item.shortcutKeyDescription);
        widest = juce::jmax (widest, width);
    }
    return widest;
}

void addWrappedNote (juce::PopupMenu& menu, juce::LookAndFeel& look, const juce::String& text, int maxRowWidth)
{
    juce::StringArray words;
    words.addTokens (text, " ", {});
    words.removeEmptyStrings();

    juce::String line;
    for (const auto& word : words)
    {
        const auto longer = line.isEmpty() ? word : line + " " + word;
        if (line.isNotEmpty() && rowWidth (look, longer) > maxRowWidth)
        {
            menu.addItem (menuItem (line, {}, {}, false));
            line = word;
        }
        else
        {
            line = longer;
        }
    }
    if (line.isNotEmpty())
        menu.addItem (menuItem (line, {}, {}, false));
}

TipRow::TipRow (juce::PopupMenu::Item itemToShow)
    : juce::PopupMenu::CustomComponent (true), item (std::move (itemToShow))
{
}

void TipRow::getIdealSize (int& idealWidth, int& idealHeight)
{
    getLookAndFeel().getIdealPopupMenuItemSizeWithOptions (item.text, false, -1, idealWidth, idealHeight, {});
}

void TipRow::paint (juce::Graphics& g)
{
    getLookAndFeel().drawPopupMenuItemWithOptions (g, getLocalBounds(), isItemHighlighted() && item.isEnabled, item,
                                                   {});
}
} // namespace tavu
