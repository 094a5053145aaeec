#include "kit/Fonts.h"
#include "kit/KitTestSupport.h"
#include "kit/MenuLook.h"
#include "kit/MenuRows.h"
#include "kit/Palette.h"

#include <gtest/gtest.h>

namespace
{
using namespace tavu::testing;
namespace palette = tavu::palette;

constexpr int rowWidth = 200, rowHeight = 21;

juce::Image paintRow (tavu::MenuLook& look, const juce::PopupMenu::Item& item, bool highlighted, int height = rowHeight)
{
    return paintImage (rowWidth, height,
                       [&] (juce::Graphics& g) {
                           look.drawPopupMenuItemWithOptions (g, {0, 0, rowWidth, height}, highlighted, item, {});
                       });
}

// The top row of a 21-high row lies above the text, so it shows the row's fill alone.
juce::Colour fillAt (const juce::Image& image, int x) { return image.getPixelAt (x, 0); }

const juce::Rectangle<int> leftHalf (0, 0, rowWidth / 2, rowHeight),
    rightHalf (rowWidth / 2, 0, rowWidth / 2, rowHeight);

TEST (MenuLook, TickedRowHasTheAccentBarAndADarkFill)
{
    tavu::MenuLook look;
    const auto image = paintRow (look, tavu::menuItem ("Ticked", {}, nullptr, true, true), true);

    for (int y : {0, 10, 20})
    {
        EXPECT_TRUE (sameArgb (image.getPixelAt (0, y), palette::accent, 0));
        EXPECT_TRUE (sameArgb (image.getPixelAt (1, y), palette::accent, 0));
    }
    // A ticked row never gets the highlight fill, only black at 0x38.
    EXPECT_TRUE (sameArgb (fillAt (image, 2), palette::black (0x38), 0));
    EXPECT_TRUE (sameArgb (fillAt (image, 150), palette::black (0x38), 0));
    EXPECT_GT (countPixels (image, leftHalf, palette::accentLight, 200, 3), 5);
}

TEST (MenuLook, SeparatorIsADarkAndALightLine)
{
    tavu::MenuLook look;
    juce::PopupMenu::Item separator;
    separator.isSeparator = true;
    const auto image = paintRow (look, separator, true, 9);

    for (int x : {6, 100, rowWidth - 7})
    {
        EXPECT_TRUE (sameArgb (image.getPixelAt (x, 4), palette::black (0x87), 0));
        EXPECT_TRUE (sameArgb (image.getPixelAt (x, 5), palette::white (0x12), 0));
    }
    EXPECT_EQ (image.getPixelAt (5, 4).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (rowWidth - 6, 4).getAlpha(), 0);
    EXPECT_EQ (maxAlpha (image, {0, 0, rowWidth, 4}), 0);
    EXPECT_EQ (maxAlpha (image, {0, 6, rowWidth, 3}), 0);
}

TEST (MenuLook, RightColumnShowsOnInTheLightAccentAndOffMuted)
{
    tavu::MenuLook look;
    const auto on = paintRow (look, tavu::menuItem ("Tooltips", "ON", nullptr), false);
    const auto off = paintRow (look, tavu::menuItem ("Tooltips", "OFF", nullptr), false);

    EXPECT_GT (countPixels (on, rightHalf, palette::accentLight, 250, 3), 5);
    EXPECT_GT (countPixels (on, leftHalf, palette::text, 250, 3), 5);
    EXPECT_EQ (countPixels (off, rightHalf, palette::accentLight, 200, 3), 0);
    // Muted at alpha 0x8c over its own shadow never reaches full opacity.
    EXPECT_GT (maxAlpha (off, rightHalf), 100);
    EXPECT_LT (maxAlpha (off, rightHalf), 200);
}

TEST (MenuLook, SubMenuRowsEndWithAnArrow)
{
    tavu::MenuLook look;
    const auto arrowed = juce::String (juce::CharPointer_UTF8 ("2X \xe2\x96\xb8"));
    const auto arrowOnly = juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xb8"));

    const auto withShortcut = paintRow (look, tavu::subMenuItem ("Size", juce::PopupMenu(), "2x"), false);
    const auto withoutShortcut = paintRow (look, tavu::subMenuItem ("Size", juce::PopupMenu()), false);

    EXPECT_TRUE (sameImage (withShortcut, paintRow (look, tavu::menuItem ("Size", arrowed, nullptr), false)));
    EXPECT_TRUE (sameImage (withoutShortcut, paintRow (look, tavu::menuItem ("Size", arrowOnly, nullptr), false)));
    EXPECT_GT (maxAlpha (withoutShortcut, {rowWidth - 30, 0, 30, rowHeight}), 0);
}

TEST (MenuLook, DisabledHighlightedRowGetsNoFillAndMutedText)
{
    tavu::MenuLook look;
    const auto image = paintRow (look, tavu::menuItem ("Disabled", {}, nullptr, false), true);
    const auto enabled = paintRow (look, tavu::menuItem ("Disabled", {}, nullptr, true), true);

    EXPECT_EQ (fillAt (image, 150).getAlpha(), 0);
    EXPECT_TRUE (sameArgb (fillAt (enabled, 150), palette::white (0x0d), 0));
    EXPECT_EQ (countPixels (image, leftHalf, palette::accentLight, 1, 3), 0);
    // textMuted at 0x66 over its shadow (0.55 of that) stays well below full opacity.
    EXPECT_GT (maxAlpha (image, leftHalf), 60);
    EXPECT_LT (maxAlpha (image, leftHalf), 140);
}

// The shadow pass is pure black; aligning a glyph's flat top to a pixel row leaves one row where only the
// shadow covers fully, and that row shows the shadow's alpha.
int engravedShadowAlpha (juce::Colour colour)
{
    int best = 0;
    for (int step = 0; step < 64; ++step)
    {
        const auto image =
            paintImage (60, 60,
                        [&] (juce::Graphics& g)
                        {
                            tavu::drawEngravedText (g, "III", {4.0f, 4.0f + (float) step / 64.0f, 52.0f, 50.0f},
                                                    juce::Justification::centredLeft, colour, 40.0f);
                        });
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
            {
                const auto p = image.getPixelAt (x, y);
                if (p.getRed() == 0 && p.getGreen() == 0 && p.getBlue() == 0)
                    best = juce::jmax (best, (int) p.getAlpha());
            }
    }
    return best;
}

TEST (MenuLook, EngravedShadowIsBlackAtFiftyFivePercentOfTheColoursAlpha)
{
    EXPECT_EQ (engravedShadowAlpha (juce::Colours::white), 140);

    const auto transparent =
        paintImage (60, 60,
                    [] (juce::Graphics& g)
                    {
                        tavu::drawEngravedText (g, "III", {4.0f, 4.0f, 52.0f, 50.0f}, juce::Justification::centredLeft,
                                                juce::Colours::white.withAlpha ((juce::uint8) 0), 40.0f);
                    });
    EXPECT_EQ (maxAlpha (transparent, transparent.getBounds()), 0);
}

TEST (MenuLook, IdealSizes)
{
    tavu::MenuLook look;
    int width = 0, height = 0;

    look.getIdealPopupMenuItemSizeWithOptions ("Load default", false, 99, width, height, {});
    EXPECT_EQ (height, 21);
    EXPECT_EQ (
        width,
        juce::roundToInt (juce::GlyphArrangement::getStringWidth (tavu::font (2, 11.5f, 0.12f), "LOAD DEFAULT")) + 90);

    int lowerWidth = 0, upperWidth = 0;
    look.getIdealPopupMenuItemSizeWithOptions ("a", false, 99, lowerWidth, height, {});
    look.getIdealPopupMenuItemSizeWithOptions ("A", false, 99, upperWidth, height, {});
    EXPECT_EQ (lowerWidth, upperWidth);

    look.getIdealPopupMenuItemSizeWithOptions ("", true, 99, width, height, {});
    EXPECT_EQ (width, 50);
    EXPECT_EQ (height, 9);

    EXPECT_EQ (look.getPopupMenuBorderSizeWithOptions ({}), 10);
}

TEST (MenuRows, TipRowPaintsLikeAPlainRowAndKeepsTheAction)
{
    tavu::MenuLook look;
    int calls = 0;
    auto plain = tavu::menuItem ("Check now", "AUTO", [&] { ++calls; });
    const auto tipped = tavu::withTip (plain, "CHECK - Look for a newer version now.");

    auto* row = dynamic_cast<tavu::TipRow*> (tipped.customComponent.get());
    ASSERT_NE (row, nullptr);
    EXPECT_TRUE (row->isTriggeredAutomatically());
    EXPECT_EQ (row->getTooltip(), "CHECK - Look for a newer version now.");
    EXPECT_EQ (row->item.customComponent, nullptr);

    row->setLookAndFeel (&look);
    int width = 0, height = 0;
    row->getIdealSize (width, height);
    EXPECT_EQ (height, 21);
    row->setSize (rowWidth, rowHeight);
    EXPECT_TRUE (sameImage (paintComponent (*row), paintRow (look, plain, false)));
    row->setLookAndFeel (nullptr);

    ASSERT_TRUE (tipped.action != nullptr);
    tipped.action();
    EXPECT_EQ (calls, 1);
}
} // namespace
