#pragma once

#include <juce_graphics/juce_graphics.h>

namespace solvark::testing
{
/** Puts the mouse pointer at a point of the screen, as a user moving the mouse there does. */
void movePointerTo (juce::Point<int> at);
} // namespace solvark::testing
