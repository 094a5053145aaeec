#include "PanelCompositor.h"

#include "editor/PanelImages.h"
#include "editor/PanelLayoutFile.h"

namespace solvark::testing
{
namespace
{
    struct Painter
    {
        juce::Graphics& g;
        juce::String tag;
        ui::ImageCache cache;
        const juce::var& parts = ui::panelLayout()["parts"];

        void drawFrame (const juce::String& name, int frame, float alpha)
        {
            const auto image = ui::imageForScale (cache, name, "jpg", tag);
            if (!image.isValid())
                return;

            const auto frames = juce::jmax (1, (int) parts[name.toRawUTF8()]["frames"]);
            const auto frameHeight = image.getHeight() / frames;
            const auto box = ui::layoutCornerRect (parts[name.toRawUTF8()]["box"]);
            const auto bleed = (float) (double) parts[name.toRawUTF8()]["bleed"];
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (box.getSmallestIntegerContainer());
            g.setOpacity (alpha);
            const auto sx = juce::jmax (0.0f, box.getWidth() + 2.0f * bleed) / (float) image.getWidth();
            const auto sy = juce::jmax (0.0f, box.getHeight() + 2.0f * bleed) / (float) frameHeight;
            g.drawImageTransformed (image, juce::AffineTransform::translation (0.0f, (float) (-frame * frameHeight))
                                               .scaled (sx, sy)
                                               .translated (box.getX() - bleed, box.getY() - bleed));
        }
    };
} // namespace

juce::Image composePanel (const PanelLook& look, int density)
{
    juce::Image panel (juce::Image::RGB, 960 * density, 300 * density, true);
    juce::Graphics g (panel);
    g.addTransform (juce::AffineTransform::scale ((float) density));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    Painter p{g, ui::densityTag ((float) density), {}};
    const auto& layout = ui::panelLayout();

    g.drawImage (ui::imageForScale (p.cache, "bg", "jpg", p.tag), juce::Rectangle<float> (0.0f, 0.0f, 960.0f, 300.0f));

    if (look.vuLight < 1.0f)
        p.drawFrame ("vu", 1, 1.0f - look.vuLight);

    for (const auto* name :
         {"mode0", "mode1", "mode2", "mode3", "mode4", "mode5", "mode6", "mode7", "delta", "hot", "lamp", "power"})
        if (look.otherLook.count (name) > 0)
            p.drawFrame (name, 1, 1.0f);

    {
        juce::Graphics::ScopedSaveState state (g);
        const auto face = ui::layoutRect (layout["vu"]["face"]);
        g.reduceClipRegion (face.withTrimmedBottom (13.0f).getSmallestIntegerContainer());
        const auto box = ui::layoutCornerRect (layout["needle"]["box"]);
        const auto needle = ui::imageForScale (p.cache, "needle", "png", p.tag);
        const auto pivot = ui::layoutPoint (layout["vu"]["pivot"]);
        const auto k = box.getWidth() / (float) juce::jmax (1, needle.getWidth());
        g.drawImageTransformed (needle, juce::AffineTransform::scale (k)
                                            .translated (box.getPosition())
                                            .rotated (ui::vuAngle (layout["vu"], look.needleDb), pivot.x, pivot.y));
    }

    for (const auto& [name, frame] : look.knobFrames)
        g.drawImage (ui::imageForScale (p.cache, name + "_shadow", "png", p.tag),
                     ui::layoutCornerRect (p.parts[name.toRawUTF8()]["shadowBox"]));

    for (const auto& [name, frame] : look.knobFrames)
        p.drawFrame (name, frame, 1.0f);

    return panel;
}

juce::Image partFrame (const juce::String& name, const juce::String& ext, int frame, int density)
{
    ui::ImageCache cache;
    const auto image = ui::imageForScale (cache, name, ext, ui::densityTag ((float) density));
    const auto frames = juce::jmax (1, (int) ui::panelLayout()["parts"][name.toRawUTF8()]["frames"]);
    const auto h = image.getHeight() / frames;
    return image.getClippedImage ({0, frame * h, image.getWidth(), h});
}
} // namespace solvark::testing
