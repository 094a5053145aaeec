#pragma once

#include "PanelGeometry.h"

namespace artwork::meter
{
/** The VU meter in its bezel: the scale follows the panel's needle angles; unlit, only room light reaches it. */
void paintFace (juce::Graphics& g, const PanelGeometry& geometry, const Part& part, bool lit);

/** The upright needle filling the needle box, in needle-image units (0, 0) to (w, h). */
void paintNeedle (juce::Graphics& g, juce::Rectangle<float> area, float pivotY);
} // namespace artwork::meter
