#include "editor/ProductWordmark.h"

#include <gtest/gtest.h>

namespace
{
using namespace solvark::ui;

const juce::Image& imageOf (const juce::Drawable& d) { return dynamic_cast<const juce::DrawableImage&> (d).getImage(); }

TEST (ProductWordmark, DrawingReturnsTheMeasuredWidth)
{
    juce::Image image (juce::Image::ARGB, 400, 80, true);
    juce::Graphics g (image);
    for (const auto h : {10.0f, 25.0f, 48.0f})
        for (const auto& [x, y] : {std::pair{0.0f, 40.0f}, std::pair{13.5f, 70.0f}})
            EXPECT_FLOAT_EQ (drawWordmark (g, x, y, h, juce::Colours::white), wordmarkWidth (h)) << h;

    EXPECT_GT (wordmarkWidth (25.0f), 50.0f);
    EXPECT_NEAR (wordmarkWidth (50.0f), 2.0f * wordmarkWidth (25.0f), 1.0f);
}

TEST (ProductWordmark, LampMetricsComeFromTheLetters)
{
    const auto m = lampGlyphMetrics (25.0f);
    EXPECT_GT (m.capHeight, 12.0f);
    EXPECT_LT (m.capHeight, 25.0f);
    EXPECT_GT (m.width, m.stroke * 2.0f);
    EXPECT_GT (m.stroke, 1.0f);
}

TEST (ProductWordmark, IconAndWordmarkImagesAtFourTimesTheirSize)
{
    const auto small = productIcon (24.0f);
    const auto large = productIcon (128.0f);
    EXPECT_EQ (imageOf (*small).getBounds(), juce::Rectangle<int> (96, 96));
    EXPECT_EQ (imageOf (*large).getBounds(), juce::Rectangle<int> (512, 512));

    // A dark tile with a light lamp in the middle and clear corners.
    const auto& icon = imageOf (*large);
    EXPECT_EQ (icon.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (icon.getPixelAt (256, 40).getAlpha(), 255);
    EXPECT_LT (icon.getPixelAt (256, 40).getBrightness(), 0.2f);
    EXPECT_GT (icon.getPixelAt (256, 256).getBrightness(), 0.5f) << "the lit filament in the middle";

    const auto mark = productWordmark (juce::Colour (0xff1c1b1a));
    EXPECT_EQ (imageOf (*mark).getHeight(), 75);
    EXPECT_EQ (imageOf (*mark).getWidth(), (int) std::ceil ((wordmarkWidth (25.0f) + 2.0f) * 4.0f));
}

TEST (ProductWordmark, ANarrowBoxGivesOnlyTheCapsule)
{
    juce::Image narrow (juce::Image::ARGB, 20, 40, true);
    {
        juce::Graphics g (narrow);
        drawLampGlyph (g, juce::Rectangle<float> (5.0f, 5.0f, 3.0f, 30.0f), 30.0f, 2.0f, juce::Colours::white);
    }
    for (int y = 8; y < 32; ++y)
        EXPECT_EQ (narrow.getPixelAt (6, y), juce::Colours::white) << y;

    // A wide one shows the dark glass and the lit filament inside the capsule.
    juce::Image wide (juce::Image::ARGB, 60, 100, true);
    {
        juce::Graphics g (wide);
        drawLampGlyph (g, juce::Rectangle<float> (10.0f, 10.0f, 40.0f, 80.0f), 80.0f, 4.0f, juce::Colours::white);
    }
    EXPECT_EQ (wide.getPixelAt (30, 12), juce::Colours::white);
    EXPECT_LT (wide.getPixelAt (18, 50).getBrightness(), 0.4f);
    bool lit = false;
    for (int x = 14; x < 46; ++x)
        lit = lit || wide.getPixelAt (x, 50).getRed() > 200;
    EXPECT_TRUE (lit) << "the filament glows";
}
} // namespace
