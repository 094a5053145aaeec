#include "PanelCompositor.h"
#include "editor/PanelLayoutFile.h"
#include "editor/UiResources.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using solvark::testing::composePanel;
using solvark::testing::PanelLook;

const juce::File sheetFolder{SOLVARK_SHEET_DIR};

void writePng (const juce::Image& image, const juce::String& name)
{
    ASSERT_TRUE (sheetFolder.createDirectory());
    const auto file = sheetFolder.getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

TEST (ArtworkSheets, WholePanelInBothLooks)
{
    for (int density : {1, 3})
    {
        const auto suffix = "_" + juce::String (density) + "x.png";
        writePng (composePanel ({}, density), "panel_usual" + suffix);

        PanelLook active;
        active.otherLook = {"mode3", "delta", "hot", "lamp", "power", "vu"};
        active.knobFrames = {{"amount", 127}, {"snap", 0}, {"output", 127}, {"mix", 0}};
        active.vuLight = 0.0f;
        active.needleDb = -10.0f;
        writePng (composePanel (active, density), "panel_other" + suffix);
    }

    // Close-ups at 3x, where flaws show.
    const auto detail = composePanel ({}, 3);
    const std::pair<const char*, juce::Rectangle<int>> areas[] = {
        {"detail_keys_3x.png", {20, 20, 290, 240}},
        {"detail_amount_3x.png", {320, 40, 250, 240}},
        {"detail_small_3x.png", {540, 30, 220, 250}},
        {"detail_meter_3x.png", {740, 20, 220, 270}},
    };
    for (const auto& [name, area] : areas)
        writePng (detail.getClippedImage (area * 3), name);

    PanelLook lowest;
    lowest.knobFrames = {{"amount", 0}, {"snap", 0}, {"output", 0}, {"mix", 0}};
    lowest.otherLook = {"mode0"};
    lowest.needleDb = -20.0f;
    writePng (composePanel (lowest, 1), "panel_lowest_1x.png");

    PanelLook top;
    top.needleDb = 3.0f;
    writePng (composePanel (top, 2), "panel_top_2x.png");
}

TEST (ArtworkSheets, EveryPartInBothFrames)
{
    constexpr int zoom = 2;
    const char* const twoFrames[] = {"mode0", "mode1", "mode2", "mode3", "mode4", "mode5", "mode6",
                                     "mode7", "delta", "hot",   "lamp",  "power", "vu"};
    const char* const knobs[] = {"amount", "snap", "output", "mix"};

    juce::Image sheet (juce::Image::RGB, 1400 * zoom, 560 * zoom, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff808080));
    g.addTransform (juce::AffineTransform::scale ((float) zoom));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    auto x = 10.0f, y = 10.0f, rowHeight = 0.0f;

    const auto place = [&] (const juce::Image& image)
    {
        const auto w = (float) image.getWidth();
        const auto h = (float) image.getHeight();
        if (x + w > 1390.0f)
        {
            x = 10.0f;
            y += rowHeight + 10.0f;
            rowHeight = 0.0f;
        }
        g.drawImage (image, {x, y, w, h});
        x += w + 6.0f;
        rowHeight = std::max (rowHeight, h);
    };

    for (const auto* name : twoFrames)
    {
        place (solvark::testing::partFrame (name, "jpg", 0, 1));
        place (solvark::testing::partFrame (name, "jpg", 1, 1));
        x += 10.0f;
    }

    for (const auto* name : knobs)
    {
        for (int frame : {0, 64, 127})
            place (solvark::testing::partFrame (name, "jpg", frame, 1));
        place (solvark::testing::partFrame (juce::String (name) + "_shadow", "png", 0, 1));
        x += 10.0f;
    }

    place (solvark::testing::partFrame ("needle", "png", 0, 1));

    // The maker's logo on the palette's background.
    const auto logo = solvark::ui::findUiResource ("tavu-horizontal-reversed.svg");
    const auto drawable = juce::Drawable::createFromImageData (logo.data, (size_t) logo.size);
    ASSERT_NE (drawable, nullptr);
    const juce::Rectangle<float> logoArea (900.0f, 440.0f, 425.0f, 102.4f);
    g.setColour (juce::Colour (0xff172036));
    g.fillRect (logoArea.expanded (8.0f));
    drawable->drawWithin (g, logoArea, juce::RectanglePlacement::centred, 1.0f);

    writePng (sheet, "parts_1x.png");
    EXPECT_TRUE (sheetFolder.getChildFile ("parts_1x.png").existsAsFile());
}
} // namespace
