#pragma once

#include "kit/Fonts.h"

#include <cmath>
#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <mutex>

namespace artwork
{
/** The one light of the whole panel comes from the top left. */
inline const juce::Point<float> lightDirection{-0.7071f, -0.7071f};

inline float smoothStep (float edge0, float edge1, float x)
{
    const auto t = juce::jlimit (0.0f, 1.0f, (x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

/** Deterministic noise in -1..1, so every build renders the same pixels. */
inline float hashNoise (std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    auto h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (float) (h & 0xffffu) / 32767.5f - 1.0f;
}

/** Colour with each channel scaled by k (clamped), alpha kept. */
inline juce::Colour scaled (juce::Colour c, float k)
{
    const auto ch = [k] (std::uint8_t v)
    { return (std::uint8_t) juce::jlimit (0, 255, (int) std::lround ((float) v * k)); };
    return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
}

/** Sets every pixel of an ARGB image from fn (x, y) -> unpremultiplied colour, in pixel centres. */
template <typename Fn>
void shadePixels (juce::Image& image, Fn&& fn)
{
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            data.setPixelColour (x, y, fn ((float) x + 0.5f, (float) y + 0.5f));
}

/** The painted and brushed panel metal, lit from the top left, at a pixel density. */
juce::Image brushedPanel (int width, int height, int density);

/** Soft elliptical shadow alpha, 1 inside radius - feather / 2 and 0 beyond radius + feather / 2. */
inline float softDisc (float distance, float radius, float feather)
{
    return 1.0f - smoothStep (radius - feather * 0.5f, radius + feather * 0.5f, distance);
}

/** Panel print colours. */
inline const juce::Colour ink{0xffd5d8df};
inline const juce::Colour inkMuted{0xff9aa3b8};
inline const juce::Colour amber{0xffe4a43c};
inline const juce::Colour amberLight{0xfff5deae};

/** The engraving face: Barlow Condensed Bold unless told otherwise. */
inline juce::Font label (float height, float tracking = 0.12f, int style = tavu::condensedBold)
{
    return tavu::font (style, height, tracking);
}

/** Held while text is shaped: JUCE looks the user's locale up with setlocale for every
    piece of text, and setlocale is not safe on several threads at once (the painters run
    on several). */
std::mutex& textMutex();

/** One line of text, as Graphics::drawText without ellipsis, under textMutex. */
void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification just);

inline juce::Point<float> polar (juce::Point<float> c, float radius, float angle)
{
    return c + juce::Point<float> (std::sin (angle), -std::cos (angle)) * radius;
}
} // namespace artwork
