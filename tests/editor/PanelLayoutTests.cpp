#include "editor/PanelImages.h"
#include "editor/PanelLayoutFile.h"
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
TEST (PanelLayout, FileHoldsExactlyTheShippedMembersInOrder)
{
    // Member order, number forms and every value, including the members the panel never reads.
    const auto expected = juce::JSON::parse (R"json(
{
  "size": [960.0, 300.0],
  "scale": 3.0,
  "needle": {"box": [837, 68, 843, 161]},
  "vu": {
    "pivot": [840.0, 158.63963963963965],
    "needle": 88.23423423423424,
    "angle0": -48.0,
    "angleSpan": 96.0,
    "face": [757.0, 39.0, 166.0, 102.0]
  },
  "keys": [
    [44, 156, 52, 30],
    [105, 156, 52, 30],
    [166, 156, 52, 30],
    [227, 156, 52, 30],
    [44, 200, 52, 30],
    [105, 200, 52, 30],
    [166, 200, 52, 30],
    [227, 200, 52, 30],
    [770, 158, 40, 20]
  ],
  "plate": [796, 252, 128, 28],
  "parts": {
    "amount": {"kind": "knob", "frames": 128, "centre": [430, 140], "radius": 64, "shadowBox": [308, 56, 642, 300], "box": [353, 63, 510, 220], "bleed": 2},
    "snap": {"kind": "knob", "frames": 128, "centre": [590, 92], "radius": 21, "shadowBox": [550, 64, 660, 147], "box": [564, 66, 617, 119], "bleed": 2},
    "output": {"kind": "knob", "frames": 128, "centre": [590, 210], "radius": 21, "shadowBox": [550, 182, 660, 265], "box": [564, 184, 617, 237], "bleed": 2},
    "mix": {"kind": "knob", "frames": 128, "centre": [690, 92], "radius": 21, "shadowBox": [650, 64, 760, 147], "box": [664, 66, 717, 119], "bleed": 2},
    "mode0": {"kind": "key", "frames": 2, "box": [38, 150, 102, 192], "bleed": 2},
    "mode1": {"kind": "key", "frames": 2, "box": [99, 150, 163, 192], "bleed": 2},
    "mode2": {"kind": "key", "frames": 2, "box": [160, 150, 224, 192], "bleed": 2},
    "mode3": {"kind": "key", "frames": 2, "box": [221, 150, 285, 192], "bleed": 2},
    "mode4": {"kind": "key", "frames": 2, "box": [38, 194, 102, 236], "bleed": 2},
    "mode5": {"kind": "key", "frames": 2, "box": [99, 194, 163, 236], "bleed": 2},
    "mode6": {"kind": "key", "frames": 2, "box": [160, 194, 224, 236], "bleed": 2},
    "mode7": {"kind": "key", "frames": 2, "box": [221, 194, 285, 236], "bleed": 2},
    "delta": {"kind": "key", "frames": 2, "box": [764, 152, 816, 184], "bleed": 2},
    "hot": {"kind": "lamp", "frames": 2, "box": [671, 187, 709, 225], "bleed": 2},
    "lamp": {"kind": "lamp", "frames": 2, "box": [774, 194, 806, 226], "bleed": 2},
    "power": {"kind": "toggle", "frames": 2, "box": [842, 168, 952, 272], "bleed": 2},
    "vu": {"kind": "face", "frames": 2, "box": [752, 34, 928, 146], "bleed": 2}
  }
}
)json");
    ASSERT_TRUE (expected.isObject());
    EXPECT_EQ (juce::JSON::toString (panelLayout()), juce::JSON::toString (expected));
}

TEST (PanelLayout, MalformedArraysReadAsZeros)
{
    struct Case
    {
        const char* json;
        juce::Point<float> point;
        juce::Rectangle<float> rect;
        juce::Rectangle<float> corner;
    };
    const Case cases[] = {
        {"[]", {}, {}, {}},
        {"[5]", {5, 0}, {5, 0, 0, 0}, {5, 0, -5, 0}},
        {"[1, 2, 7]", {1, 2}, {1, 2, 7, 0}, {1, 2, 6, -2}},
        {"[1.5, \"2\", true, null]", {1.5f, 2}, {1.5f, 2, 1, 0}, {1.5f, 2, -0.5f, -2}},
        {"[1, 2, 3, 4, 5]", {1, 2}, {1, 2, 3, 4}, {1, 2, 2, 2}},
        {"{\"x\": 3}", {}, {}, {}},
        {"42", {}, {}, {}},
        {"\"text\"", {}, {}, {}},
    };

    for (const auto& c : cases)
    {
        const auto array = juce::JSON::parse (c.json);
        EXPECT_EQ (layoutPoint (array), c.point) << c.json;
        EXPECT_EQ (layoutRect (array), c.rect) << c.json;
        EXPECT_EQ (layoutCornerRect (array), c.corner) << c.json;
    }

    EXPECT_EQ (layoutRect ({}), juce::Rectangle<float>());

    // The artwork generator refuses what the panel would read as zeros.
    const std::pair<const char*, bool> complete[] = {{"[1, 2.5, 3, 4]", true},   {"[1, 2, 3, 4, 5]", true},
                                                     {"[1, 2, 3]", false},       {"[1, \"2\", 3, 4]", false},
                                                     {"[1, null, 3, 4]", false}, {"{}", false}};
    for (const auto& [json, expected] : complete)
        EXPECT_EQ (hasNumbers (juce::JSON::parse (json), 4), expected) << json;
    EXPECT_EQ (knobBounds (panelLayout()["parts"], "bg"), juce::Rectangle<float>());
    EXPECT_EQ (knobBounds ({}, "amount"), juce::Rectangle<float>());
}
} // namespace
