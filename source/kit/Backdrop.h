#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavu
{
/** An ARGB copy of the image at the target size: halved by 2 x 2 averages while it is at least twice the
    target both ways, then stretched with high quality only if the size is not yet exact. */
juce::Image downscaleImage (const juce::Image& source, int targetWidth, int targetHeight);

/** One box blur of the given radius over every row, then every column, each byte channel alone, with the
    edge samples repeated. */
void boxBlur (juce::Image& image, int radius);

/** The glass overlay's backdrop: a quarter-size snapshot of the component, blurred three times; null when
    the snapshot fails. */
juce::Image makeGlassBackdrop (juce::Component& parent);
} // namespace tavu
