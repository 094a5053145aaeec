#include "kit/Backdrop.h"
#include "kit/Glass.h"
#include "kit/GlassOverlay.h"
#include "kit/KitTestSupport.h"
#include "kit/Palette.h"

#include <gtest/gtest.h>

namespace
{
using namespace tavu::testing;

/** Blocks of 4 x 4 pixels in distinct colours: exact halving keeps one pixel per block, resampling would mix. */
juce::Image blocks (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y,
                              juce::Colour ((juce::uint8) (x / 4 * 37), (juce::uint8) (y / 4 * 53),
                                            (juce::uint8) ((x / 4 + y / 4) * 11)));
    return image;
}

TEST (GlassBackdrop, QuarterSizeTargets)
{
    struct Case
    {
        int width, height, expectedWidth, expectedHeight;
    };
    for (const auto c : {Case{3, 3, 1, 1}, Case{9, 5, 2, 1}, Case{1000, 400, 250, 100}, Case{1001, 401, 250, 100}})
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        const auto source = blocks (c.width, c.height);
        const auto small = tavu::downscaleImage (source, juce::jmax (1, c.width / 4), juce::jmax (1, c.height / 4));

        ASSERT_EQ (small.getWidth(), c.expectedWidth);
        ASSERT_EQ (small.getHeight(), c.expectedHeight);
        EXPECT_EQ (small.getFormat(), juce::Image::ARGB);

        if (c.width >= 1000)
        {
            for (const auto p : {juce::Point<int> (0, 0), juce::Point<int> (17, 9), juce::Point<int> (249, 99)})
                EXPECT_EQ (small.getPixelAt (p.x, p.y), source.getPixelAt (p.x * 4, p.y * 4));
        }
    }
}

TEST (GlassBackdrop, HalvingRoundsTheAverageOfEachBlock)
{
    juce::Image image (juce::Image::ARGB, 2, 2, false, juce::SoftwareImageType());
    image.setPixelAt (0, 0, juce::Colour (0xff000000));
    image.setPixelAt (1, 0, juce::Colour (0xff010101));
    image.setPixelAt (0, 1, juce::Colour (0xff010101));
    image.setPixelAt (1, 1, juce::Colour (0xff000000));
    // (0 + 1 + 1 + 0 + 2) >> 2 = 1
    EXPECT_EQ (tavu::downscaleImage (image, 1, 1).getPixelAt (0, 0), juce::Colour (0xff010101));
}

TEST (GlassBackdrop, UniformLinesStayUniformThroughTheBlur)
{
    for (const auto size : {juce::Point<int> (5, 3), juce::Point<int> (1, 1), juce::Point<int> (30, 2)})
    {
        juce::Image image (juce::Image::ARGB, size.x, size.y, false, juce::SoftwareImageType());
        image.clear (image.getBounds(), juce::Colour (0xc8643219));
        const auto before = image.getPixelAt (0, 0);
        tavu::boxBlur (image, 4);

        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                EXPECT_EQ (image.getPixelAt (x, y), before);
    }
}

TEST (GlassBackdrop, BlurSpreadsAPixelOverNine)
{
    juce::Image image (juce::Image::ARGB, 20, 1, true, juce::SoftwareImageType());
    image.setPixelAt (10, 0, juce::Colours::white);
    tavu::boxBlur (image, 4);

    for (int x = 0; x < 20; ++x)
        EXPECT_EQ (image.getPixelAt (x, 0).getAlpha(), x >= 6 && x <= 14 ? 255 / 9 : 0) << x;
}

struct OverlayFixture : ::testing::Test
{
    OverlayFixture()
    {
        parent.setSize (400, 300);
        overlay = std::make_unique<tavu::GlassOverlay> (parent, std::make_unique<juce::Component>(),
                                                        juce::Point<int> (200, 100), [this] { ++closes; });
        parent.addAndMakeVisible (*overlay);
        overlay->setBounds (parent.getLocalBounds());
    }

    juce::Component parent;
    std::unique_ptr<tavu::GlassOverlay> overlay;
    int closes = 0;
};

TEST_F (OverlayFixture, LaysOutTheBoxAndCloseKey)
{
    EXPECT_EQ (overlay->box, juce::Rectangle<int> (100, 100, 200, 100));
    EXPECT_EQ (overlay->content->getBounds(), overlay->box);
    EXPECT_EQ (overlay->closeButton.getBounds(), juce::Rectangle<int> (258, 114, 28, 28));
    EXPECT_EQ (overlay->closeButton.getTooltip(), "Close");
    EXPECT_TRUE (overlay->backdrop.isValid());
    EXPECT_EQ (overlay->backdrop.getWidth(), 100);
}

TEST_F (OverlayFixture, EscapeAloneCloses)
{
    struct Case
    {
        juce::ModifierKeys modifiers;
        bool handled;
    };
    for (const auto c : {Case{{}, true}, Case{juce::ModifierKeys::shiftModifier, false},
                         Case{juce::ModifierKeys::ctrlModifier, false}, Case{juce::ModifierKeys::altModifier, false}})
    {
        const auto before = closes;
        EXPECT_EQ (overlay->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, c.modifiers, 0)), c.handled);
        EXPECT_EQ (closes - before, c.handled ? 1 : 0);
    }

    EXPECT_FALSE (overlay->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    overlay->onClose = nullptr;
    EXPECT_FALSE (overlay->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
}

TEST_F (OverlayFixture, ClickOutsideTheBoxCloses)
{
    struct Case
    {
        float x, y;
        bool closes;
    };
    for (const auto c : {Case{150, 150, false}, Case{100, 100, false}, Case{299, 199, false}, Case{300, 150, true},
                         Case{150, 200, true}, Case{10, 10, true}})
    {
        const auto before = closes;
        overlay->mouseDown (mouseEventAt (*overlay, {c.x, c.y}));
        EXPECT_EQ (closes - before, c.closes ? 1 : 0) << c.x << ", " << c.y;
    }

    overlay->closeButton.onClick();
    EXPECT_EQ (closes, 4);
}

TEST (GlassKey, DisabledKeyScalesItsAlphas)
{
    struct Case
    {
        bool over, toggled;
        int fillAlpha;
    };
    for (const auto c :
         {Case{false, false, juce::roundToInt (0.024f * 255)}, Case{true, false, juce::roundToInt (0.04f * 255)},
          Case{false, true, juce::roundToInt (0.064f * 255)}})
    {
        const auto image = paintImage (
            100, 40,
            [&] (juce::Graphics& g) {
                tavu::drawGlassKey (g, {0, 0, 100, 40}, "KEY", c.over, false, false, false, c.toggled, 14.0f);
            });
        EXPECT_EQ (image.getPixelAt (8, 20).getAlpha(), c.fillAlpha);
        // The label at 0.4 x 0xE0 over the fill.
        if (!c.toggled)
        {
            EXPECT_NEAR (maxAlpha (image, {30, 10, 40, 20}), 90 + c.fillAlpha * (255 - 90) / 255, 2);
        }
    }
}

TEST (GlassKey, AccentKeyUsesTheGlassAccentAndReadableText)
{
    const auto image =
        paintImage (100, 40,
                    [] (juce::Graphics& g) {
                        tavu::drawGlassKey (g, {0, 0, 100, 40}, "KEY", false, false, true, true, false, 14.0f);
                    });
    EXPECT_EQ (image.getPixelAt (8, 20), tavu::glassAccent());
    EXPECT_EQ (tavu::readableTextColour(), tavu::palette::deep);
    EXPECT_GT (countPixels (image, image.getBounds(), tavu::palette::deep, 250, 2), 3);
}

TEST (GlassAccent, ReadableTextIsWhiteAtBrightnessExactlyPointFiveFive)
{
    std::optional<juce::Colour> exact;
    for (int r = 0; r < 256 && !exact; ++r)
        for (int g = 0; g < 256 && !exact; ++g)
            for (int b = 0; b < 256; ++b)
                if (const auto brightness =
                        juce::Colour ((juce::uint8) r, (juce::uint8) g, (juce::uint8) b).getPerceivedBrightness();
                    brightness >= 0.55f && brightness <= 0.55f)
                {
                    exact = juce::Colour ((juce::uint8) r, (juce::uint8) g, (juce::uint8) b);
                    break;
                }
    ASSERT_TRUE (exact.has_value());

    const auto saved = tavu::glassAccent();
    tavu::setGlassAccent (*exact);
    EXPECT_EQ (tavu::readableTextColour(), juce::Colours::white);
    tavu::setGlassAccent (exact->brighter (0.05f));
    EXPECT_EQ (tavu::readableTextColour(), tavu::palette::deep);
    tavu::setGlassAccent (saved);
}
} // namespace
