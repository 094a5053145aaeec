#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavu
{
/** JUCE's V4 look with the palette as its colour scheme and the palette's slider, toggle and tooltip colours.
    A text field's selection is amber under the palette's text colour (the scheme would give the dark text
    of lit keys on a dark selection, neither readable nor visible), and JUCE's dialogs use the kit's faces. */
class TavuLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TavuLookAndFeel();

    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
};

/** Only for the editor's tooltip window: JUCE's default scheme with the palette's tooltip colours. */
class TooltipLook : public juce::LookAndFeel_V4
{
public:
    TooltipLook();
};
} // namespace tavu
