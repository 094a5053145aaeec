#include "kit/Drawing.h"

#include "kit/SymbolFont.h"

#include <cmath>
#include <vector>

namespace tavu::parts
{
namespace
{
    void fillShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float radius)
    {
        if (radius <= 0.5f)
        {
            g.setColour (colour);
            g.fillPath (path);
            return;
        }

        juce::DropShadow (colour, juce::roundToInt (radius), {}).drawForPath (g, path);
    }

    double logistic (double x) { return 1.0 / (1.0 + std::exp (-x / 0.012)); }
} // namespace

void drawTextAt (juce::Graphics& g, const juce::String& text, float x, float y, float height, int anchor,
                 const juce::Font& font, juce::Colour colour)
{
    const auto d = juce::GlyphArrangement::getStringWidth (font, text);
    const auto left = anchor == 0 ? x : anchor == 1 ? x - d / 2.0f : x - d;

    g.setFont (font);
    g.setColour (colour);
    g.drawText (text, juce::Rectangle<float> (left, y, d + 4.0f, height), juce::Justification::centredLeft, false);
}

void drawSymbolGlyph (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, const char* glyphUtf8,
                      float size)
{
    g.setColour (colour);
    g.setFont (juce::Font (juce::FontOptions (symbolFontName, size, juce::Font::plain)));
    g.drawText (glyphUtf8 != nullptr ? juce::String (juce::CharPointer_UTF8 (glyphUtf8)) : juce::String(), area,
                juce::Justification::centred, false);
}

void drawPathShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float dx, float dy, float radius)
{
    auto moved = path;
    moved.applyTransform (juce::AffineTransform::translation (dx, dy));
    fillShadow (g, moved, colour, radius);
}

void drawInnerShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, float dx, float dy, float radius)
{
    const auto pad = std::abs (dx) + 2.0f * radius + std::abs (dy) + 4.0f;
    const auto bounds = shape.getBounds().expanded (pad);

    juce::Path around;
    around.addRectangle (bounds.getX(), bounds.getY(), juce::jmax (0.0f, bounds.getWidth()),
                         juce::jmax (0.0f, bounds.getHeight()));
    around.addPath (shape);
    around.setUsingNonZeroWinding (false);
    around.applyTransform (juce::AffineTransform::translation (dx, dy));

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (shape);
    fillShadow (g, around, colour, radius);
}

void applyBarSheen (juce::Image& image, int rows)
{
    const auto width = image.isValid() ? image.getWidth() : 0;
    const auto height = image.isValid() ? image.getHeight() : 0;
    const auto n = rows < 0 ? height : juce::jmin (rows, height);

    if (width <= 0 || n <= 0)
        return;

    const auto format = image.getFormat();

    if (format != juce::Image::RGB && format != juce::Image::ARGB && format != juce::Image::SingleChannel)
        return;

    std::vector<double> band ((size_t) width), ramp ((size_t) width);

    for (int i = 0; i < width; ++i)
    {
        const auto c = (i + 0.5) / width;
        const auto t = juce::jlimit (0.0, 1.0, (c - 0.3) / 0.7);
        band[(size_t) i] =
            0.2 * logistic (c - 0.66) * logistic (0.80 - c) + 0.26 * logistic (0.985 - c) * logistic (c - 0.835);
        ramp[(size_t) i] = 0.08 * std::pow (t, 1.5) - 0.06 * (1.0 - c);
    }

    juce::Image::BitmapData data (image, 0, 0, width, n, juce::Image::BitmapData::readWrite);

    for (int j = 0; j < n; ++j)
    {
        const auto rowFactor = 0.75 + 0.25 * (1.0 - (j + 0.5) / n);

        for (int k = 0; k < width; ++k)
        {
            const auto m = (float) (0.42 * (rowFactor * band[(size_t) k] + ramp[(size_t) k]));

            if (std::abs (m) < 0.0001f)
                continue;

            const auto colour = data.getPixelColour (k, j);

            if (colour.getAlpha() == 0)
                continue;

            auto r = colour.getFloatRed(), gr = colour.getFloatGreen(), b = colour.getFloatBlue();

            if (m > 0.0f)
            {
                r = 1.0f - (1.0f - r) * (1.0f - m);
                gr = 1.0f - (1.0f - 0.98f * m) * (1.0f - gr);
                b = 1.0f - (1.0f - 0.94f * m) * (1.0f - b);
            }
            else
            {
                r *= 1.0f + m;
                gr *= 1.0f + m;
                b *= 1.0f + m;
            }

            data.setPixelColour (k, j, juce::Colour::fromFloatRGBA (r, gr, b, colour.getFloatAlpha()));
        }
    }
}
} // namespace tavu::parts
