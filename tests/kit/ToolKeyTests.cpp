#include "kit/Drawing.h"
#include "kit/Fonts.h"
#include "kit/KitTestSupport.h"
#include "kit/Palette.h"
#include "kit/SymbolFont.h"
#include "kit/ToolKey.h"

#include <gtest/gtest.h>

namespace
{
using namespace tavu::testing;
namespace palette = tavu::palette;

juce::Image paintKey (tavu::parts::ToolKey& key, bool over, bool down)
{
    return paintImage (key.getWidth(), key.getHeight(), [&] (juce::Graphics& g) { key.paintButton (g, over, down); });
}

TEST (ToolKey, LitSlotKeyHasATextFaceDeepLabelAndNoHoverOutline)
{
    tavu::parts::ToolKey key ("A", true);
    key.setSize (24, 23);
    key.setToggleState (true, juce::dontSendNotification);
    const auto image = paintKey (key, true, false);

    EXPECT_TRUE (sameArgb (image.getPixelAt (0, 12), palette::text, 0));
    EXPECT_TRUE (sameArgb (image.getPixelAt (12, 1), palette::text, 0));
    EXPECT_GT (countPixels (image, image.getBounds(), palette::deep, 200, 8), 1);
}

TEST (ToolKey, OnlyALitSlotKeyDrawsAFace)
{
    struct Case
    {
        bool slotKey, toggled;
    };
    for (const auto c : {Case{true, false}, Case{false, true}, Case{false, false}})
    {
        tavu::parts::ToolKey key ("B", c.slotKey);
        key.setSize (24, 23);
        key.setToggleState (c.toggled, juce::dontSendNotification);
        const auto image = paintKey (key, true, false);

        EXPECT_EQ (image.getPixelAt (12, 1).getAlpha(), 0);
        // The hover outline in the line colour instead.
        EXPECT_TRUE (sameArgb (image.getPixelAt (0, 12), palette::line, 0));
        EXPECT_GT (countPixels (image, image.getBounds(), palette::textMuted, 200, 8), 1);
    }
}

TEST (ToolKey, CustomColoursReplaceThePalette)
{
    tavu::parts::ToolKey key ("A", true);
    key.setSize (24, 23);
    key.customColours = true;
    key.onFill = juce::Colour (0xff204060);
    key.onText = juce::Colour (0xfff0e0d0);
    key.hoverOutline = juce::Colour (0xff00ff00);
    key.textColour = juce::Colour (0xffff0000);

    key.setToggleState (true, juce::dontSendNotification);
    auto image = paintKey (key, true, false);
    EXPECT_TRUE (sameArgb (image.getPixelAt (0, 12), key.onFill, 0));
    EXPECT_GT (countPixels (image, image.getBounds(), key.onText, 200, 8), 1);

    key.setToggleState (false, juce::dontSendNotification);
    image = paintKey (key, true, false);
    EXPECT_TRUE (sameArgb (image.getPixelAt (0, 12), key.hoverOutline, 0));
    EXPECT_GT (countPixels (image, image.getBounds(), key.textColour, 200, 8), 1);
}

TEST (ToolKey, DisabledKeyIsFaintHasNoOutlineAndDoesNotMove)
{
    tavu::parts::ToolKey key ("SAVE", false);
    key.setSize (40, 23);
    key.setEnabled (false);
    const auto up = paintKey (key, true, false);
    const auto down = paintKey (key, true, true);

    EXPECT_TRUE (sameImage (up, down));
    EXPECT_EQ (up.getPixelAt (0, 12).getAlpha(), 0);
    EXPECT_EQ (maxAlpha (up, up.getBounds()), juce::roundToInt (255 * 0.35));

    key.setEnabled (true);
    EXPECT_FALSE (sameImage (paintKey (key, false, false), paintKey (key, false, true)));
    EXPECT_EQ (inkBounds (paintKey (key, false, true)).getY(), inkBounds (paintKey (key, false, false)).getY() + 1);
}

TEST (ToolKey, GlyphKeysDrawTheirGlyph)
{
    tavu::parts::ToolKey key ("menu", false);
    key.setSize (29, 25);
    const auto label = paintKey (key, false, false);
    key.glyph = "\xe2\x98\xb0";
    const auto glyph = paintKey (key, false, false);

    EXPECT_FALSE (sameImage (label, glyph));
    EXPECT_GT (countPixels (glyph, glyph.getBounds(), palette::textMuted), 5);
}

TEST (Drawing, TextAnchors)
{
    const auto font = tavu::font (2, 20.0f, 0.0f);
    const auto width = juce::GlyphArrangement::getStringWidth (font, "HH");

    struct Case
    {
        int anchor;
        float expectedLeft;
    };
    for (const auto c :
         {Case{0, 100.0f}, Case{1, 100.0f - width / 2.0f}, Case{2, 100.0f - width}, Case{7, 100.0f - width}})
    {
        SCOPED_TRACE (c.anchor);
        const auto image = paintImage (
            200, 30,
            [&] (juce::Graphics& g)
            { tavu::parts::drawTextAt (g, "HH", 100.0f, 0.0f, 30.0f, c.anchor, font, juce::Colours::white); });
        const auto ink = inkBounds (image);
        // Ink starts at the left side bearing and ends before the advance width.
        EXPECT_NEAR ((float) ink.getX(), c.expectedLeft, 3.0f);
        EXPECT_LE ((float) ink.getRight(), c.expectedLeft + width + 1.0f);
    }
}

TEST (Drawing, ShadowsAreHardUpToHalfAPixelOfRadius)
{
    juce::Path square;
    square.addRectangle (20.0f, 20.0f, 20.0f, 20.0f);

    for (const auto radius : {0.5f, 0.6f})
    {
        SCOPED_TRACE (radius);
        const auto hard = radius <= 0.5f;

        const auto drop =
            paintImage (60, 60,
                        [&] (juce::Graphics& g)
                        { tavu::parts::drawPathShadow (g, square, juce::Colours::black, 2.0f, 3.0f, radius); });
        EXPECT_EQ (drop.getPixelAt (30, 30).getAlpha(), 255);
        // The copy is moved by (2, 3); a radius of 1 reaches one pixel beyond it.
        EXPECT_EQ (drop.getPixelAt (21, 30).getAlpha(), hard ? 0 : drop.getPixelAt (21, 30).getAlpha());
        EXPECT_EQ (drop.getPixelAt (21, 30).getAlpha() > 0, !hard);
        EXPECT_EQ (drop.getPixelAt (30, 22).getAlpha() > 0, !hard);

        const auto inner =
            paintImage (60, 60,
                        [&] (juce::Graphics& g)
                        { tavu::parts::drawInnerShadow (g, square, juce::Colours::black, 0.0f, 3.0f, radius); });
        // Inside, the top three rows lie under the shadow; nothing falls outside the shape.
        EXPECT_GT (inner.getPixelAt (30, 21).getAlpha(), 200);
        EXPECT_EQ (inner.getPixelAt (30, 23).getAlpha() > 0, !hard);
        EXPECT_EQ (inner.getPixelAt (30, 30).getAlpha(), 0);
        EXPECT_EQ (inner.getPixelAt (30, 19).getAlpha(), 0);
    }
}

juce::Image filled (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    image.clear (image.getBounds(), colour);
    return image;
}

TEST (Drawing, BarSheenOnOnePixelDarkensByAboutThreeQuartersOfAPercent)
{
    auto image = filled (1, 1, juce::Colour (200, 100, 40));
    tavu::parts::applyBarSheen (image, 1);
    const auto p = image.getPixelAt (0, 0);

    EXPECT_NEAR (p.getRed(), 200 * 0.9925, 0.6);
    EXPECT_NEAR (p.getGreen(), 100 * 0.9925, 0.6);
    EXPECT_NEAR (p.getBlue(), 40 * 0.9925, 0.6);
    EXPECT_EQ (p.getAlpha(), 255);
}

TEST (Drawing, BarSheenRowLimits)
{
    const auto base = filled (64, 6, juce::Colour (120, 120, 120));

    auto all = base.createCopy();
    tavu::parts::applyBarSheen (all, -1);
    auto beyond = base.createCopy();
    tavu::parts::applyBarSheen (beyond, 100);
    auto two = base.createCopy();
    tavu::parts::applyBarSheen (two, 2);
    auto none = base.createCopy();
    tavu::parts::applyBarSheen (none, 0);

    EXPECT_TRUE (sameImage (all, beyond));
    EXPECT_TRUE (sameImage (none, base));
    EXPECT_NE (all.getPixelAt (5, 5), base.getPixelAt (5, 5));
    EXPECT_NE (two.getPixelAt (5, 1), base.getPixelAt (5, 1));
    EXPECT_EQ (two.getPixelAt (5, 2), base.getPixelAt (5, 2));
    // The stripes near 73 % of the width brighten; the left end darkens.
    EXPECT_GT (all.getPixelAt (46, 0).getRed(), 120);
    EXPECT_LT (all.getPixelAt (0, 0).getRed(), 120);

    juce::Image nullImage;
    tavu::parts::applyBarSheen (nullImage, -1);
    EXPECT_FALSE (nullImage.isValid());
}

/** Every glyph the kit draws in its symbol face exists there; none falls back to an empty box. */
TEST (SymbolFont, HasEveryGlyphTheKitDraws)
{
    const juce::Font symbols (juce::FontOptions (tavu::symbolFontName, 15.0f, juce::Font::plain));
    const auto face = symbols.getTypefacePtr();
    ASSERT_NE (face, nullptr);
    EXPECT_EQ (face->getName(), tavu::symbolFontName);

    for (const juce::juce_wchar c : {0x2039, 0x203a, 0x27f2, 0x21b6, 0x21b7, 0x2630})
    {
        SCOPED_TRACE (juce::String::toHexString ((int) c));
        const auto glyph = face->getNominalGlyphForCodepoint (c);
        ASSERT_TRUE (glyph.has_value());
        EXPECT_NE (*glyph, 0u);

        juce::Path outline;
        face->getOutlineForGlyph (juce::TypefaceMetricsKind::legacy, (int) *glyph, outline);
        EXPECT_FALSE (outline.isEmpty());
    }
}

/** The embedded faces lack a few symbols the kit writes in them; those come from the system's fallback. */
TEST (SymbolFont, SymbolsWrittenInTheEmbeddedFacesStillDraw)
{
    struct Case
    {
        int style;
        const char* text;
    };
    for (const auto c : {Case{2, "\xe2\x96\xb8"}, Case{4, "\xe2\x96\xbe"}, Case{1, "\xe2\x87\xa5"},
                         Case{1, "\xe2\x86\x92"}, Case{4, "\xc3\x97"}, Case{1, "\xc2\xb7"}})
    {
        SCOPED_TRACE (c.text);
        const auto image =
            paintImage (40, 40,
                        [&] (juce::Graphics& g)
                        {
                            g.setColour (juce::Colours::white);
                            g.setFont (tavu::font (c.style, 24.0f, 0.0f));
                            g.drawText (juce::String (juce::CharPointer_UTF8 (c.text)),
                                        juce::Rectangle<float> (0, 0, 40, 40), juce::Justification::centred, false);
                        });
        EXPECT_GT (countPixels (image, image.getBounds(), juce::Colours::white, 200), 3);
    }
}
} // namespace
