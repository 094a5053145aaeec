#include "editor/PanelImages.h"
#include "editor/PanelLayout.h"
#include "editor/UiResources.h"

#include <gtest/gtest.h>

namespace
{
using namespace solvark::ui;

TEST (PanelLayout, ParsesOnceAndHoldsWhatThePanelReads)
{
    const auto& layout = panelLayout();
    ASSERT_TRUE (layout.isObject());
    EXPECT_EQ (&layout, &panelLayout());

    EXPECT_EQ (layoutCornerRect (layout["needle"]["box"]), juce::Rectangle<float> (837.0f, 68.0f, 6.0f, 93.0f));
    const auto& vu = layout["vu"];
    EXPECT_EQ (layoutPoint (vu["pivot"]), juce::Point<float> (840.0f, 158.63963963963965f));
    EXPECT_FLOAT_EQ ((float) (double) vu["angle0"], -48.0f);
    EXPECT_FLOAT_EQ ((float) (double) vu["angleSpan"], 96.0f);
    EXPECT_EQ (layoutRect (vu["face"]), juce::Rectangle<float> (757.0f, 39.0f, 166.0f, 102.0f));

    const juce::Rectangle<float> keys[] = {{44, 156, 52, 30},  {105, 156, 52, 30}, {166, 156, 52, 30},
                                           {227, 156, 52, 30}, {44, 200, 52, 30},  {105, 200, 52, 30},
                                           {166, 200, 52, 30}, {227, 200, 52, 30}, {770, 158, 40, 20}};
    ASSERT_EQ (layout["keys"].size(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (layoutRect (layout["keys"][i]), keys[i]) << i;

    struct Expected
    {
        const char* name;
        int frames;
        juce::Rectangle<float> box;
    };
    const Expected parts[] = {
        {"amount", 128, {353, 63, 157, 157}}, {"snap", 128, {564, 66, 53, 53}}, {"output", 128, {564, 184, 53, 53}},
        {"mix", 128, {664, 66, 53, 53}},      {"mode0", 2, {38, 150, 64, 42}},  {"mode7", 2, {221, 194, 64, 42}},
        {"delta", 2, {764, 152, 52, 32}},     {"hot", 2, {671, 187, 38, 38}},   {"lamp", 2, {774, 194, 32, 32}},
        {"power", 2, {842, 168, 110, 104}},   {"vu", 2, {752, 34, 176, 112}},
    };
    ASSERT_EQ (layout["parts"].getDynamicObject()->getProperties().size(), 17);
    for (const auto& p : parts)
    {
        const auto& part = layout["parts"][p.name];
        EXPECT_EQ ((int) part["frames"], p.frames) << p.name;
        EXPECT_EQ (layoutCornerRect (part["box"]), p.box) << p.name;
        EXPECT_EQ ((int) part["bleed"], 2) << p.name;
    }
    EXPECT_EQ (layoutCornerRect (layout["parts"]["amount"]["shadowBox"]), juce::Rectangle<float> (308, 56, 334, 244));
    EXPECT_EQ (layoutCornerRect (layout["parts"]["mix"]["shadowBox"]), juce::Rectangle<float> (650, 64, 110, 83));
}

TEST (PanelLayout, KnobBoundsAreSquaresAroundTheCentre)
{
    const auto& parts = panelLayout()["parts"];
    const auto amount = knobBounds (parts, "amount");
    EXPECT_FLOAT_EQ (amount.getX(), 356.4f);
    EXPECT_FLOAT_EQ (amount.getY(), 66.4f);
    EXPECT_FLOAT_EQ (amount.getWidth(), 147.2f);
    EXPECT_FLOAT_EQ (amount.getHeight(), 147.2f);

    const std::pair<const char*, juce::Rectangle<int>> whole[] = {{"amount", {356, 66, 148, 148}},
                                                                  {"snap", {565, 67, 50, 50}},
                                                                  {"output", {565, 185, 50, 50}},
                                                                  {"mix", {665, 67, 50, 50}}};
    for (const auto& [name, expected] : whole)
        EXPECT_EQ (knobBounds (parts, name).getSmallestIntegerContainer(), expected) << name;
}

TEST (PanelLayout, NeedleAngleFollowsTheVoltageScale)
{
    const auto& vu = panelLayout()["vu"];
    const std::pair<float, float> cases[] = {
        {-20.0f, -48.0f}, {-40.0f, -48.0f}, {0.0f, 17.83f}, {3.0f, 48.0f}, {10.0f, 48.0f}};

    for (const auto& [db, degrees] : cases)
        EXPECT_NEAR (juce::radiansToDegrees (vuAngle (vu, db)), degrees, 0.01f) << db;
}

TEST (PanelImages, DensityTagThresholds)
{
    const std::pair<float, const char*> cases[] = {{0.5f, "1x"}, {1.0f, "1x"},  {1.01f, "1x"}, {1.25f, "2x"},
                                                   {2.0f, "2x"}, {2.01f, "2x"}, {2.02f, "3x"}, {3.0f, "3x"}};

    for (const auto& [scale, tag] : cases)
        EXPECT_EQ (densityTag (scale), tag) << scale;
}

TEST (PanelImages, CachesImagesAndLooksForAMissingOneOnce)
{
    ImageCache cache;
    const auto bg = imageForScale (cache, "bg", "jpg", "2x");
    ASSERT_TRUE (bg.isValid());
    EXPECT_EQ (bg.getWidth(), 1920);
    EXPECT_EQ (imageForScale (cache, "bg", "jpg", "2x"), bg);

    const auto before = uiResourceSearchCount();
    EXPECT_FALSE (imageForScale (cache, "bg", "jpg", "4x").isValid());
    EXPECT_FALSE (imageForScale (cache, "bg", "jpg", "4x").isValid());
    EXPECT_EQ (uiResourceSearchCount() - before, 1);
    EXPECT_EQ (cache.size(), 2u);
    EXPECT_FALSE (cache.at ("bg_4x.jpg").isValid());

    // Another panel's cache searches again but shares the decoded pixels.
    ImageCache other;
    EXPECT_EQ (imageForScale (other, "bg", "jpg", "2x"), bg);
}
} // namespace
