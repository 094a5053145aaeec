#pragma once

#include <juce_graphics/juce_graphics.h>

namespace solvark::ui
{
/*  Reading the panel layout file: the panel and the artwork generator both place their parts
    through these, so the pictures and the controls cannot drift apart. Short or missing arrays
    read as zeros; a reader that must not guess checks hasNumbers first. */

/** [x, y] */
juce::Point<float> layoutPoint (const juce::var& array);

/** [x, y, w, h] */
juce::Rectangle<float> layoutRect (const juce::var& array);

/** [x0, y0, x1, y1] */
juce::Rectangle<float> layoutCornerRect (const juce::var& array);

/** The square hit box of a knob: its centre, half side 1.15 x its radius. */
juce::Rectangle<float> knobBounds (const juce::var& parts, const char* name);

/** Whether the array holds at least count numbers. */
bool hasNumbers (const juce::var& array, int count);

/** Needle angle in radians, clockwise from vertical, for a level in dB on the -20 to +3 scale. */
float vuAngle (const juce::var& vu, float levelDb);
} // namespace solvark::ui
