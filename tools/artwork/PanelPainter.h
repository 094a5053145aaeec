#pragma once

#include "PanelGeometry.h"

namespace artwork::panel
{
/** Everything printed on or fixed to the panel that never changes: labels, scales, screws, plate. */
void paintBase (juce::Graphics& g, const PanelGeometry& geometry);

/**
    A two-frame part in its usual look (the background's) or its other look: key pressed,
    HOT lit, power at OFF, lamp dark, VU face unlit. Draws only inside the part's box.
*/
void paintPart (juce::Graphics& g, const PanelGeometry& geometry, const Part& part, bool otherLook);

} // namespace artwork::panel
