#pragma once

#include "kit/TavuLookAndFeel.h"

namespace tavu
{
/** The look an editor installs on itself and as the process default: popup menus as a dark glass panel
    with engraved upper-case text, an amber mark for ticked rows and a muted right-hand column. */
class MenuLook : public TavuLookAndFeel
{
public:
    MenuLook();

    void drawPopupMenuBackgroundWithOptions (juce::Graphics&, int width, int height,
                                             const juce::PopupMenu::Options&) override;
    void drawPopupMenuItemWithOptions (juce::Graphics&, const juce::Rectangle<int>& area, bool isHighlighted,
                                       const juce::PopupMenu::Item& item, const juce::PopupMenu::Options&) override;
    void drawPopupMenuSectionHeaderWithOptions (juce::Graphics&, const juce::Rectangle<int>& area,
                                                const juce::String& sectionName,
                                                const juce::PopupMenu::Options&) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                               int& idealWidth, int& idealHeight,
                                               const juce::PopupMenu::Options&) override;
    int getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options&) override;
};

/** Upper-cased text with a dark copy one pixel above it, in the condensed bold face with 0.12 tracking. */
void drawEngravedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                       juce::Justification justification, juce::Colour colour, float height);

/** The dark glass of a popup menu: gradient, scan lines, sheen, top highlight and a double outline. */
void drawMenuGlass (juce::Graphics& g, juce::Rectangle<float> r);
} // namespace tavu
