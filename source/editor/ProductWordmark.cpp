#include "editor/ProductWordmark.h"

#include "kit/Fonts.h"

#include <cmath>

namespace solvark::ui
{
namespace
{
    const juce::String firstLetter{"S"};
    const juce::String restOfName{"LVARK"};
    constexpr float letterGap = 0.05f; // of the height, on each side of the lamp

    juce::Font nameFont (float height, float tracking) { return tavu::font (2, height, tracking); }

    juce::Rectangle<float> outlineBounds (const juce::Font& font, const juce::String& letter)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, letter, 0.0f, 0.0f);
        juce::Path outline;
        glyphs.createPath (outline);
        return outline.getBounds();
    }

    float lineWidth (const juce::Font& font, const juce::String& text)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
        return glyphs.getBoundingBox (0, -1, true).getWidth();
    }

    void drawLine (juce::Graphics& g, const juce::Font& font, const juce::String& text, float x, float baseline)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, x, baseline);
        glyphs.draw (g);
    }

    juce::Path capsule (juce::Rectangle<float> box)
    {
        juce::Path path;
        path.addRoundedRectangle (box, box.getWidth() / 2.0f);
        return path;
    }
} // namespace

LampGlyphMetrics lampGlyphMetrics (float height)
{
    const auto font = nameFont (height, 0.0f);
    return {outlineBounds (font, "H").getHeight(), 0.92f * outlineBounds (font, "I").getWidth(),
            outlineBounds (font, "O").getWidth()};
}

void drawLampGlyph (juce::Graphics& g, juce::Rectangle<float> box, float height, float stroke, juce::Colour colour)
{
    g.setColour (colour);
    g.fillPath (capsule (box));

    const juce::Rectangle<float> inner (box.getX() + stroke, box.getY() + stroke,
                                        juce::jmax (0.0f, box.getWidth() - 2.0f * stroke),
                                        juce::jmax (0.0f, box.getHeight() - 2.0f * stroke));

    if (inner.isEmpty())
        return;

    const auto iw = inner.getWidth();
    const auto ih = inner.getHeight();
    const auto cx = inner.getCentreX();
    const auto glass = capsule (inner);
    juce::ColourGradient glow (juce::Colour (0xff4a2a14), cx, inner.getY() + 0.45f * ih, juce::Colour (0xff0d0907),
                               cx + 0.65f * iw, inner.getBottom(), true);
    glow.addColour (0.65, juce::Colour (0xff1e140d));
    g.setGradientFill (glow);
    g.fillPath (glass);

    // The filament zigzags down the middle of the glass.
    juce::Path filament;
    filament.startNewSubPath (cx - 0.12f * iw, inner.getY() + 0.6f);
    const auto count = height > 40.0f ? 12 : 8;
    const auto top = inner.getY() + 0.18f * iw;
    const auto span = (inner.getBottom() - 0.18f * iw) - top;

    for (int i = 0; i <= count; ++i)
        filament.lineTo (cx + (i % 2 == 0 ? -0.24f : 0.24f) * iw, top + (float) i * span / (float) count);

    filament.lineTo (cx + 0.12f * iw, inner.getBottom() - 0.6f);

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (glass);
    const auto s = juce::jmax (0.9f, 0.016f * height);
    g.setColour (juce::Colour (0x38ff6a14));

    for (int n = 3; n >= 1; --n)
        g.strokePath (filament, juce::PathStrokeType ((0.8f * (float) n + 1.2f) * s, juce::PathStrokeType::curved,
                                                      juce::PathStrokeType::rounded));

    g.setColour (juce::Colour (0xffffc48a));
    g.strokePath (filament, juce::PathStrokeType (s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawLampGlyph (juce::Graphics& g, juce::Point<float> centre, float height, juce::Colour colour)
{
    const auto m = lampGlyphMetrics (height);
    drawLampGlyph (g, {centre.x - m.width / 2.0f, centre.y - m.capHeight / 2.0f, m.width, m.capHeight}, height,
                   m.stroke, colour);
}

float wordmarkWidth (float height)
{
    return lineWidth (nameFont (height, 0.0f), firstLetter) + letterGap * height + lampGlyphMetrics (height).width +
           letterGap * height + lineWidth (nameFont (height, 0.05f), restOfName);
}

float drawWordmark (juce::Graphics& g, float x, float baseline, float height, juce::Colour colour)
{
    const auto first = nameFont (height, 0.0f);
    g.setColour (colour);
    drawLine (g, first, firstLetter, x, baseline);

    // The lamp stands on the baseline, as tall as the capitals.
    const auto m = lampGlyphMetrics (height);
    const auto glyphX = x + lineWidth (first, firstLetter) + letterGap * height;
    drawLampGlyph (g, {glyphX, baseline - m.capHeight, m.width, m.capHeight}, height, m.stroke, colour);

    g.setColour (colour);
    drawLine (g, nameFont (height, 0.05f), restOfName, glyphX + m.width + letterGap * height, baseline);
    return wordmarkWidth (height);
}

std::unique_ptr<juce::Drawable> productIcon (float size)
{
    const auto pixels = (int) std::ceil (4.0f * size);
    juce::Image image (juce::Image::ARGB, pixels, pixels, true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (size / 24.0f * 4.0f));

        // All drawing in a 24 x 24 design square.
        g.setGradientFill (
            juce::ColourGradient::vertical (juce::Colour (0xff2a221c), 0.0f, juce::Colour (0xff16120f), 24.0f));
        g.fillRoundedRectangle (0.0f, 0.0f, 24.0f, 24.0f, 5.0f);
        g.setColour (juce::Colour (0x2effdcb4));
        g.fillRect (3.0f, 0.5f, 18.0f, 0.8f);
        drawLampGlyph (g, juce::Point<float> (12.0f, 12.0f), 22.0f, juce::Colour (0xfff4ecdc));
    }

    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage (image);
    return drawable;
}

std::unique_ptr<juce::Drawable> productWordmark (juce::Colour colour)
{
    constexpr float height = 25.0f;
    juce::Image image (juce::Image::ARGB, (int) std::ceil ((wordmarkWidth (height) + 2.0f) * 4.0f), 75, true);
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (4.0f));
        drawWordmark (g, 1.0f, 18.25f, height, colour);
    }

    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage (image);
    return drawable;
}
} // namespace solvark::ui
