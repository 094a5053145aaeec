#include "kit/TavuLookAndFeel.h"

#include "kit/Fonts.h"
#include "kit/Palette.h"

namespace tavu
{
namespace
{
    void setTooltipColours (juce::LookAndFeel& look)
    {
        look.setColour (juce::TooltipWindow::backgroundColourId, palette::tooltipBackground);
        look.setColour (juce::TooltipWindow::textColourId, palette::tooltipText);
        look.setColour (juce::TooltipWindow::outlineColourId, juce::Colour (0x00000000));
    }

    /** A plug-in may be loading the fonts on a background job, and JUCE's font list is not safe to
        build or read on two threads at once: anything drawn with a kit look waits for that job first. */
    void waitForFonts() { typeface (0); }
} // namespace

TavuLookAndFeel::TavuLookAndFeel()
{
    waitForFonts();
    setColourScheme ({palette::background, palette::panel, palette::deep, palette::line, palette::text, palette::line,
                      palette::deep, palette::accent, palette::text});

    setColour (juce::Slider::thumbColourId, palette::accent);
    setColour (juce::Slider::trackColourId, palette::withAlphaByte (palette::accent, 0x99));
    setColour (juce::Slider::rotarySliderFillColourId, palette::accent);
    setColour (juce::ToggleButton::tickColourId, palette::accent);
    setColour (juce::TextEditor::highlightColourId, palette::withAlphaByte (palette::accent, 0x66));
    setColour (juce::TextEditor::highlightedTextColourId, palette::text);
    setTooltipColours (*this);
}

juce::Font TavuLookAndFeel::getAlertWindowTitleFont() { return font (condensedBold, 19.0f, 0.04f); }

// Also the font of a dialog's text field.
juce::Font TavuLookAndFeel::getAlertWindowMessageFont() { return font (condensedSemiBold, 16.0f, 0.02f); }

juce::Font TavuLookAndFeel::getAlertWindowFont() { return font (condensedSemiBold, 13.0f, 0.03f); }

juce::Font TavuLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return font (condensedBold, juce::jmin (15.0f, (float) buttonHeight * 0.6f), 0.08f);
}

TooltipLook::TooltipLook()
{
    waitForFonts();
    setTooltipColours (*this);
}
} // namespace tavu
