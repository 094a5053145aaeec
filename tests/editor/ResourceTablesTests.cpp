#include "BinaryData.h"
#include "editor/PanelLayoutFile.h"
#include "editor/UiResources.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
struct ImageSet
{
    const char* name;
    const char* ext;
    int width;
    int height;
    int frames;
};

// Table order of the panel images, with their 1x sizes.
const ImageSet imageSets[] = {
    {"amount", "jpg", 161, 20608, 128},
    {"amount_shadow", "png", 334, 244, 1},
    {"bg", "jpg", 960, 300, 1},
    {"delta", "jpg", 56, 72, 2},
    {"hot", "jpg", 42, 84, 2},
    {"lamp", "jpg", 36, 72, 2},
    {"mix", "jpg", 57, 7296, 128},
    {"mix_shadow", "png", 110, 83, 1},
    {"mode0", "jpg", 68, 92, 2},
    {"mode1", "jpg", 68, 92, 2},
    {"mode2", "jpg", 68, 92, 2},
    {"mode3", "jpg", 68, 92, 2},
    {"mode4", "jpg", 68, 92, 2},
    {"mode5", "jpg", 68, 92, 2},
    {"mode6", "jpg", 68, 92, 2},
    {"mode7", "jpg", 68, 92, 2},
    {"needle", "png", 6, 93, 1},
    {"output", "jpg", 57, 7296, 128},
    {"output_shadow", "png", 110, 83, 1},
    {"power", "jpg", 114, 216, 2},
    {"snap", "jpg", 57, 7296, 128},
    {"snap_shadow", "png", 110, 83, 1},
    {"vu", "jpg", 180, 232, 2},
};

juce::StringArray expectedFileNames()
{
    juce::StringArray names{"tavu-horizontal-reversed.svg"};

    for (const auto& set : imageSets)
    {
        if (juce::String (set.name) == "vu")
            names.add ("ui_layout.json");

        for (const auto* tag : {"1x", "2x", "3x"})
            names.add (juce::String (set.name) + "_" + tag + "." + set.ext);
    }

    return names;
}

juce::Image decode (const juce::String& fileName)
{
    const auto resource = solvark::ui::findUiResource (fileName);
    return resource.data == nullptr ? juce::Image()
                                    : juce::ImageFileFormat::loadFrom (resource.data, (size_t) resource.size);
}

TEST (UiTable, HoldsTheSeventyOneFilesInTableOrder)
{
    const auto expected = expectedFileNames();
    ASSERT_EQ (expected.size(), 71);
    ASSERT_EQ (BinaryData::namedResourceListSize, 71);

    for (int i = 0; i < 71; ++i)
    {
        SCOPED_TRACE (expected[i]);
        const juce::String identifier (BinaryData::namedResourceList[i]);
        EXPECT_EQ (identifier, expected[i].removeCharacters ("-").replaceCharacter ('.', '_'));
        EXPECT_EQ (juce::String (BinaryData::getNamedResourceOriginalFilename (identifier.toRawUTF8())), expected[i]);
    }
}

TEST (UiTable, LookupEdgeCases)
{
    int size = 0;
    const auto* layout = BinaryData::getNamedResource ("ui_layout_json", size);
    ASSERT_NE (layout, nullptr);
    EXPECT_EQ (juce::String::fromUTF8 (layout, size), juce::File (SOLVARK_LAYOUT_FILE).loadFileAsString());

    for (const char* identifier : {"", "ui_layout.json", "vu_4x_jpg", static_cast<const char*> (nullptr)})
    {
        size = 99;
        EXPECT_EQ (BinaryData::getNamedResource (identifier, size), nullptr);
        EXPECT_EQ (size, 0);
    }

    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename ("tavuhorizontalreversed_svg"),
                  "tavu-horizontal-reversed.svg");
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename ("tavu-horizontal-reversed.svg"), nullptr);
    EXPECT_EQ (solvark::ui::findUiResource ("Bg_1x.jpg").data, nullptr);

    int modeSize = 0;
    const auto* mode = BinaryData::getNamedResource ("mode3_2x_jpg", modeSize);
    const auto byName = solvark::ui::findUiResource ("mode3_2x.jpg");
    EXPECT_EQ (byName.data, mode);
    EXPECT_EQ (byName.size, modeSize);

    // Hash lookup: "bg" and "c" followed by 'g' - 31 share a hash, so the text is never compared.
    int bgSize = 0, twinSize = 0;
    const auto* bg = BinaryData::getNamedResource ("bg_1x_jpg", bgSize);
    EXPECT_EQ (BinaryData::getNamedResource ("cH_1x_jpg", twinSize), bg);
    EXPECT_EQ (twinSize, bgSize);
}

TEST (UiTable, MakerLogoIsAFilledVectorOfTheRightViewBox)
{
    const auto resource = solvark::ui::findUiResource ("tavu-horizontal-reversed.svg");
    ASSERT_NE (resource.data, nullptr);
    const auto svg = juce::parseXML (juce::String::fromUTF8 (resource.data, resource.size));
    ASSERT_NE (svg, nullptr);
    EXPECT_EQ (svg->getStringAttribute ("viewBox"), "0 0 1062 256");

    int paths = 0;
    for (auto* path : svg->getChildWithTagNameIterator ("path"))
    {
        EXPECT_EQ (path->getStringAttribute ("fill").toUpperCase(), "#F4F1EA");
        ++paths;
    }
    EXPECT_GT (paths, 0);

    const auto drawable = juce::Drawable::createFromImageData (resource.data, (size_t) resource.size);
    ASSERT_NE (drawable, nullptr);
    const auto bounds = drawable->getDrawableBounds();
    EXPECT_GT (bounds.getWidth(), 900.0f);
    EXPECT_LE (bounds.getRight(), 1062.0f);
    EXPECT_LE (bounds.getBottom(), 256.0f);
}

TEST (PanelImages, EveryImageDecodesAtItsSizeForEachDensity)
{
    for (const auto& set : imageSets)
    {
        for (int density = 1; density <= 3; ++density)
        {
            const auto fileName = juce::String (set.name) + "_" + juce::String (density) + "x." + set.ext;
            SCOPED_TRACE (fileName);
            const auto image = decode (fileName);
            ASSERT_TRUE (image.isValid());
            EXPECT_EQ (image.getWidth(), set.width * density);
            EXPECT_EQ (image.getHeight(), set.height * density);
            EXPECT_EQ (image.getHeight() % set.frames, 0);
            EXPECT_EQ (image.hasAlphaChannel(), juce::String (set.ext) == "png");
        }
    }
}

TEST (PanelImages, FrameZeroOfEveryTwoFramePartIsTheBackground)
{
    const auto& parts = solvark::ui::panelLayout()["parts"];

    for (int density = 1; density <= 3; ++density)
    {
        const auto bg = decode ("bg_" + juce::String (density) + "x.jpg");

        for (const auto& part : parts.getDynamicObject()->getProperties())
        {
            if ((int) part.value["frames"] != 2)
                continue;

            const auto name = part.name.toString();
            SCOPED_TRACE (name + " at " + juce::String (density) + "x");
            const auto image = decode (name + "_" + juce::String (density) + "x.jpg");
            const auto box = solvark::ui::layoutCornerRect (part.value["box"]).toNearestInt();
            const auto bleed = (int) part.value["bleed"];

            double sum = 0.0;
            int worst = 0, count = 0;

            for (int y = box.getY() * density; y < box.getBottom() * density; ++y)
            {
                for (int x = box.getX() * density; x < box.getRight() * density; ++x)
                {
                    const auto a = bg.getPixelAt (x, y);
                    const auto b =
                        image.getPixelAt (x - (box.getX() - bleed) * density, y - (box.getY() - bleed) * density);

                    for (const auto diff :
                         {a.getRed() - b.getRed(), a.getGreen() - b.getGreen(), a.getBlue() - b.getBlue()})
                    {
                        worst = std::max (worst, std::abs (diff));
                        sum += std::abs (diff);
                        ++count;
                    }
                }
            }

            // Only JPEG's error separates the two.
            EXPECT_LT (sum / count, 3.0);
            EXPECT_LE (worst, 48);
        }
    }
}
/** Mean position, in panel units, of the amber index line in one knob frame. */
juce::Point<float> indexLineCentroid (const juce::String& name, int frame, int density)
{
    const auto& part = solvark::ui::panelLayout()["parts"][name.toRawUTF8()];
    const auto origin = solvark::ui::layoutCornerRect (part["box"]).getPosition() - juce::Point<float> (2.0f, 2.0f);
    const auto strip = decode (name + "_" + juce::String (density) + "x.jpg");
    const auto frameHeight = strip.getHeight() / (int) part["frames"];

    juce::Point<double> sum;
    int count = 0;

    for (int y = 0; y < frameHeight; ++y)
    {
        for (int x = 0; x < strip.getWidth(); ++x)
        {
            const auto c = strip.getPixelAt (x, frame * frameHeight + y);

            if (c.getRed() > 200 && c.getGreen() > 140 && c.getGreen() < 205 && c.getBlue() < 120)
            {
                sum += {(x + 0.5) / density, (y + 0.5) / density};
                ++count;
            }
        }
    }

    return count == 0 ? juce::Point<float>() : origin + (sum / (double) count).toFloat();
}

TEST (PanelImages, KnobsTurnAboutTheLayoutCentre)
{
    const auto& parts = solvark::ui::panelLayout()["parts"];

    for (const auto* name : {"amount", "snap", "output", "mix"})
    {
        SCOPED_TRACE (name);
        const auto centre = solvark::ui::layoutPoint (parts[name]["centre"]);
        const auto radius = (float) (double) parts[name]["radius"];

        // The first and last frames point 135 degrees either side of 12 o'clock, mirrored about the axis.
        const auto first = indexLineCentroid (name, 0, 3);
        const auto last = indexLineCentroid (name, 127, 3);
        const auto mid = (first + last) * 0.5f;
        EXPECT_NEAR (mid.x, centre.x, 0.25f);
        EXPECT_NEAR (first.y, last.y, 0.25f);

        // Both lie on the same ray length below the axis.
        const auto below = (mid.y - centre.y) / std::sin (juce::MathConstants<float>::pi / 4.0f);
        EXPECT_NEAR (below, 0.88f * radius, 0.06f * radius);
    }
}
TEST (PanelImages, KnobFramesMeetTheShadowedBackground)
{
    const auto& parts = solvark::ui::panelLayout()["parts"];

    for (int density = 1; density <= 3; ++density)
    {
        const auto tag = juce::String (density) + "x";
        const auto bg = decode ("bg_" + tag + ".jpg");

        for (const auto* name : {"amount", "snap", "output", "mix"})
        {
            SCOPED_TRACE (juce::String (name) + " at " + tag);
            const auto& part = parts[name];
            const auto strip = decode (juce::String (name) + "_" + tag + ".jpg");
            const auto shadow = decode (juce::String (name) + "_shadow_" + tag + ".png");
            const auto box = solvark::ui::layoutCornerRect (part["box"]).toNearestInt();
            const auto shadowBox = solvark::ui::layoutCornerRect (part["shadowBox"]).toNearestInt();
            const auto centre = solvark::ui::layoutPoint (part["centre"]);
            const auto clear = (float) (double) part["radius"] + 1.5f;
            const auto frameHeight = strip.getHeight() / (int) part["frames"];

            double sum = 0.0;
            int worst = 0, count = 0;

            for (const int frame : {0, 127})
            {
                for (int y = box.getY() * density; y < box.getBottom() * density; ++y)
                {
                    for (int x = box.getX() * density; x < box.getRight() * density; ++x)
                    {
                        // Only the corners of the box, where the panel shows through around the knob.
                        const juce::Point<float> unit ((x + 0.5f) / density, (y + 0.5f) / density);
                        if (unit.getDistanceFrom (centre) < clear)
                            continue;

                        const auto s =
                            shadow.getPixelAt (x - shadowBox.getX() * density, y - shadowBox.getY() * density);
                        const auto expected = bg.getPixelAt (x, y).overlaidWith (s);
                        const auto got = strip.getPixelAt (x - (box.getX() - 2) * density,
                                                           frame * frameHeight + y - (box.getY() - 2) * density);

                        for (const auto diff : {expected.getRed() - got.getRed(), expected.getGreen() - got.getGreen(),
                                                expected.getBlue() - got.getBlue()})
                        {
                            worst = std::max (worst, std::abs (diff));
                            sum += std::abs (diff);
                            ++count;
                        }
                    }
                }
            }

            ASSERT_GT (count, 0);
            // Only JPEG's error separates the two.
            EXPECT_LT (sum / count, 3.5);
            EXPECT_LE (worst, 48);
        }
    }
}
TEST (PanelImages, FramesAreTheLayoutBoxGrownByItsBleed)
{
    const auto& layout = solvark::ui::panelLayout();

    for (int density = 1; density <= 3; ++density)
    {
        const auto tag = juce::String (density) + "x";

        for (const auto& part : layout["parts"].getDynamicObject()->getProperties())
        {
            const auto name = part.name.toString();
            SCOPED_TRACE (name + " at " + tag);
            const auto image = decode (name + "_" + tag + ".jpg");
            const auto area = solvark::ui::layoutCornerRect (part.value["box"])
                                  .expanded ((float) (double) part.value["bleed"])
                                  .toNearestInt();
            EXPECT_EQ (image.getWidth(), area.getWidth() * density);
            EXPECT_EQ (image.getHeight() / (int) part.value["frames"], area.getHeight() * density);

            if (part.value.hasProperty ("shadowBox"))
            {
                const auto shadow = decode (name + "_shadow_" + tag + ".png");
                const auto box = solvark::ui::layoutCornerRect (part.value["shadowBox"]).toNearestInt();
                EXPECT_EQ (shadow.getBounds(), box.withZeroOrigin() * density);
            }
        }

        const auto needle = decode ("needle_" + tag + ".png");
        const auto box = solvark::ui::layoutCornerRect (layout["needle"]["box"]).toNearestInt();
        EXPECT_EQ (needle.getBounds(), box.withZeroOrigin() * density);
    }
}
TEST (PanelImages, VuScaleMarksLieWhereTheNeedlePoints)
{
    constexpr int density = 3;
    const auto bg = decode ("bg_3x.jpg");
    const auto& vu = solvark::ui::panelLayout()["vu"];
    const auto pivot = solvark::ui::layoutPoint (vu["pivot"]);
    constexpr float radius = 82.5f; // on the major ticks, beyond the arc, the red band and the minor ticks
    constexpr float aside = 1.5f / radius;

    const auto brightness = [&] (float angle)
    {
        const auto p = pivot + juce::Point<float> (std::sin (angle), -std::cos (angle)) * radius;
        return bg.getPixelAt ((int) (p.x * density), (int) (p.y * density)).getPerceivedBrightness();
    };

    for (const auto db : {-20.0f, -10.0f, -7.0f, -5.0f, -3.0f, -2.0f, -1.0f, 0.0f, 1.0f, 2.0f, 3.0f})
    {
        const auto angle = solvark::ui::vuAngle (vu, db);
        EXPECT_LT (brightness (angle) + 0.25f, brightness (angle - aside)) << db;
        EXPECT_LT (brightness (angle) + 0.25f, brightness (angle + aside)) << db;
    }

    // The needle stands upright in the middle of its image, so it turns about the pivot's vertical.
    const auto needle = decode ("needle_3x.png");
    double sum = 0.0;
    int count = 0;

    for (int y = 0; y < needle.getHeight(); ++y)
        for (int x = 0; x < needle.getWidth(); ++x)
            if (needle.getPixelAt (x, y).getAlpha() > 200)
            {
                sum += x + 0.5;
                ++count;
            }

    ASSERT_GT (count, 0);
    const auto box = solvark::ui::layoutCornerRect (solvark::ui::panelLayout()["needle"]["box"]);
    EXPECT_NEAR (box.getX() + sum / count / density, pivot.x, 0.1);
}
} // namespace
