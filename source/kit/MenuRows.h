#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace tavu
{
/** A menu row with a text, a right-hand text, an action and its enabled and ticked states. */
juce::PopupMenu::Item menuItem (const juce::String& text, const juce::String& shortcutText,
                                std::function<void()> action, bool enabled = true, bool ticked = false);

/** A row that opens a copy of subMenu. */
juce::PopupMenu::Item subMenuItem (const juce::String& text, const juce::PopupMenu& subMenu,
                                   const juce::String& shortcutText = {});

/** The same row, drawn by a TipRow that carries a tooltip. */
juce::PopupMenu::Item withTip (juce::PopupMenu::Item item, const juce::String& tip);

/** The width the look gives the widest row of a menu, measured as the menu measures its rows. */
int widestRowWidth (const juce::PopupMenu& menu, juce::LookAndFeel& look);

/** Adds a note (a help text) as disabled rows that do nothing: the text broken at spaces so that no row is
    wider, as the look measures it, than maxRowWidth. A word too wide for that gets a row of its own. */
void addWrappedNote (juce::PopupMenu& menu, juce::LookAndFeel& look, const juce::String& text, int maxRowWidth);

/** A menu row that paints exactly like a plain row of its item and holds a tooltip.
    Triggered automatically, so a click runs the menu item like any other row. */
class TipRow : public juce::PopupMenu::CustomComponent, public juce::SettableTooltipClient
{
public:
    explicit TipRow (juce::PopupMenu::Item itemToShow);

    void getIdealSize (int& idealWidth, int& idealHeight) override;
    void paint (juce::Graphics& g) override;

    /** A copy of the row's item without its custom component, so the row does not refer to itself. */
    juce::PopupMenu::Item item;
};
} // namespace tavu
