#pragma once

#include <functional>
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace solvark::ui
{
/** What does not move on the panel (the background, keys, lamps, shadows and knobs), composed once
    into an image of the painted context's own pixels and then copied, never resampled again. Each
    entry of a look is one part's state (a knob's frame, a key's position) with the area it draws
    in; when an entry changes only that area is composed again, with every part drawn in order, so
    the layer holds exactly the pixels a direct paint would give. A new scale composes all of it.

    Message thread only. */
class PanelStaticLayer
{
public:
    using Draw = std::function<void (juce::Graphics&)>;

    /** The panel's size and the area of each look entry, in panel units. */
    PanelStaticLayer (juce::Rectangle<int> panelBounds, std::vector<juce::Rectangle<float>> areas);

    /** Brings the layer up to the look (draw composes it in panel units) and copies it into g. The
        context takes panel units to pixels by physicalScale, the panel's top-left at physicalOrigin. */
    void paint (juce::Graphics& g, float physicalScale, juce::Point<float> physicalOrigin,
                const std::vector<float>& look, const Draw& draw);

    /** Composes all of it again at the next paint. */
    void invalidate() { scale = 0.0f; }

    const juce::Image& getImage() const { return image; }

    /** How many pixels were composed since the layer was made: what its patches cost. */
    juce::int64 getComposedPixels() const { return composedPixels; }

private:
    juce::Rectangle<int> pixelArea (juce::Rectangle<float> area) const;

    juce::Rectangle<int> bounds;
    std::vector<juce::Rectangle<float>> areas;
    juce::Image image;
    float scale = 0.0f;
    juce::Point<float> offset;
    std::vector<float> drawnLook;
    juce::int64 composedPixels = 0;
};
} // namespace solvark::ui
