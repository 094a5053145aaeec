#pragma once

#include <juce_graphics/juce_graphics.h>

namespace solvark::ui
{
/** The parsed "ui_layout.json", shared by every panel in the module; void when missing or invalid. */
const juce::var& panelLayout();

/** [x, y] */
juce::Point<float> layoutPoint (const juce::var& array);

/** [x, y, w, h] */
juce::Rectangle<float> layoutRect (const juce::var& array);

/** [x0, y0, x1, y1] */
juce::Rectangle<float> layoutCornerRect (const juce::var& array);

/** The square hit box of a knob: its centre, half side 1.15 x its radius. */
juce::Rectangle<float> knobBounds (const juce::var& parts, const char* name);

/** Needle angle in radians, clockwise from vertical, for a level in dB on the -20 to +3 scale. */
float vuAngle (const juce::var& vu, float levelDb);
} // namespace solvark::ui
