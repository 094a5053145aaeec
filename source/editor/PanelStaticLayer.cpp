#include "editor/PanelStaticLayer.h"

#include <cmath>

namespace solvark::ui
{
PanelStaticLayer::PanelStaticLayer (juce::Rectangle<int> panelBounds, std::vector<juce::Rectangle<float>> partAreas)
    : bounds (panelBounds), areas (std::move (partAreas))
{
}

juce::Rectangle<int> PanelStaticLayer::pixelArea (juce::Rectangle<float> area) const
{
    // A pixel of margin: composing a few pixels more than changed costs nothing in exactness.
    return (area * scale + offset).getSmallestIntegerContainer().expanded (1);
}

void PanelStaticLayer::paint (juce::Graphics& g, float physicalScale, juce::Point<float> physicalOrigin,
                              const std::vector<float>& look, const Draw& draw)
{
    // The layer's pixels sit on the context's pixels: a window placed at a fraction of a pixel gets
    // the same fraction inside the layer.
    const juce::Point<float> fraction (physicalOrigin.x - std::floor (physicalOrigin.x),
                                       physicalOrigin.y - std::floor (physicalOrigin.y));
    const auto size = (bounds.toFloat() * physicalScale + fraction).getSmallestIntegerContainer();
    juce::RectangleList<int> stale;

    if (!juce::exactlyEqual (physicalScale, scale) || fraction != offset || !image.isValid() ||
        image.getBounds() != size.withZeroOrigin() || drawnLook.size() != look.size())
    {
        scale = physicalScale;
        offset = fraction;
        image = juce::Image (juce::Image::RGB, juce::jmax (1, size.getRight()), juce::jmax (1, size.getBottom()), false,
                             juce::SoftwareImageType());
        stale.add (image.getBounds());
    }
    else
    {
        for (size_t i = 0; i < look.size() && i < areas.size(); ++i)
            if (!juce::exactlyEqual (look[i], drawnLook[i]))
                stale.add (pixelArea (areas[i]));
    }

    if (!stale.isEmpty())
    {
        stale.clipTo (image.getBounds());
        juce::Graphics layer (image);
        layer.reduceClipRegion (stale);
        layer.addTransform (juce::AffineTransform::scale (scale).translated (offset));
        layer.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        draw (layer);
        drawnLook = look;

        for (const auto& r : stale)
            composedPixels += (juce::int64) r.getWidth() * r.getHeight();
    }

    // The context's transform and this one cancel out to a whole-pixel shift: a plain copy.
    juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (image, juce::AffineTransform::translation (-offset).scaled (1.0f / scale));
}
} // namespace solvark::ui
