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
