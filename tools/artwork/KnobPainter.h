#pragma once

#include "PanelGeometry.h"

namespace artwork
{
/** Machined knobs: a spun aluminium cap on a black knurled skirt with an amber pointer. */
namespace knobs
{
    /** Where the knob's axis sits, in panel units: the layout's centre, which the panel's hit box is also built on. */
    juce::Point<float> axis (const Part& knob);

    /** Angle of a frame in radians, clockwise from 12 o'clock, over a 270 degree sweep. */
    float frameAngle (int frame, int frames);

    /** The soft contact shadow, covering the part's shadow box. */
    juce::Image renderShadow (const Part& knob, int density);

    /** The film strip: every frame is the scene under the box with the knob turned to the frame's angle. */
    juce::Image renderStrip (const Part& knob, int density, const juce::Image& scene);
} // namespace knobs
} // namespace artwork
