#include "kit/Glass.h"
#include "kit/KitTestSupport.h"
#include "kit/MenuLook.h"
#include "kit/Palette.h"
#include "kit/TavuLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using namespace tavu::testing;
namespace palette = tavu::palette;

TEST (Looks, SliderDrawsInTheAmberAccent)
{
    tavu::TavuLookAndFeel look;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&look);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.5);
    slider.setBounds (0, 0, 200, 40);

    EXPECT_EQ (slider.findColour (juce::Slider::thumbColourId), palette::accent);
    EXPECT_EQ (slider.findColour (juce::Slider::trackColourId), palette::accent.withAlpha ((juce::uint8) 0x99));
    EXPECT_GT (countPixels (paintComponent (slider), {0, 0, 200, 40}, palette::accent, 250, 2), 20);
    slider.setLookAndFeel (nullptr);
}

TEST (Looks, TooltipsUseTheTooltipColoursInEitherLook)
{
    tavu::MenuLook menuLook;
    tavu::TooltipLook tooltipLook;

    for (juce::LookAndFeel* look :
         {static_cast<juce::LookAndFeel*> (&menuLook), static_cast<juce::LookAndFeel*> (&tooltipLook)})
    {
        // The outline is transparent, so the fill shows right to the edge.
        const auto image = paintImage (200, 30, [&] (juce::Graphics& g) { look->drawTooltip (g, "SAVE", 200, 30); });
        EXPECT_TRUE (sameArgb (image.getPixelAt (100, 0), palette::tooltipBackground, 0));
        EXPECT_TRUE (sameArgb (image.getPixelAt (0, 15), palette::tooltipBackground, 0));
        EXPECT_GT (countPixels (image, image.getBounds(), palette::tooltipText, 200, 12), 3);
    }
}

TEST (Looks, TooltipLookKeepsJucesSchemeElsewhere)
{
    tavu::TooltipLook tooltipLook;
    juce::LookAndFeel_V4 plain;
    tavu::MenuLook menuLook;

    for (const int id : {(int) juce::PopupMenu::backgroundColourId, (int) juce::PopupMenu::textColourId,
                         (int) juce::ResizableWindow::backgroundColourId, (int) juce::Slider::thumbColourId})
    {
        EXPECT_EQ (tooltipLook.findColour (id), plain.findColour (id));
        EXPECT_NE (menuLook.findColour (id), plain.findColour (id));
    }
    EXPECT_EQ (menuLook.findColour (juce::PopupMenu::backgroundColourId),
               palette::panel.withAlpha ((juce::uint8) 0xe6));
}

TEST (Looks, SelectedTextIsReadableInEveryField)
{
    tavu::MenuLook look;
    struct Field
    {
        const char* what;
        bool styled;
        juce::Colour under;
    };
    // A plain field (the value field, a dialog's field) draws its own background; a styled one (search,
    // save-as) lies on dark glass.
    const Field fields[] = {{"plain field", false, juce::Colours::transparentBlack},
                            {"styled field on glass", true, palette::deep}};
    for (const auto& f : fields)
    {
        SCOPED_TRACE (f.what);
        juce::TextEditor field;
        field.setLookAndFeel (&look);
        if (f.styled)
            tavu::styleTextEditor (field, "Search", false);
        field.setBounds (0, 0, 200, 30);
        field.setText ("Snappy Vox 2");
        field.selectAll();
        const auto image = paintImage (200, 30,
                                       [&] (juce::Graphics& g)
                                       {
                                           g.fillAll (f.under);
                                           field.paintEntireComponent (g, true);
                                       });
        const auto selected = field.getTextBounds ({0, field.getTotalNumChars()}).getBounds();
        ASSERT_FALSE (selected.isEmpty());
        EXPECT_GE (textContrast (image, selected), 4.5);
        field.setLookAndFeel (nullptr);
    }
}
} // namespace
