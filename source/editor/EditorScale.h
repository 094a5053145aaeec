#pragma once

#include <juce_graphics/juce_graphics.h>

namespace solvark::ui
{
/** The editor is drawn as one picture of 960 x 340 units, scaled between these. */
inline constexpr float minUiScale = 0.75f;
inline constexpr float maxUiScale = 2.0f;
inline constexpr int editorWidth = 960;
inline constexpr int editorHeight = 340;

/** A stored or asked-for scale made usable: unset (0 or below) and damaged values (NaN) give 1.0,
    everything else is clamped to the range. */
float usableUiScale (float scale);

/** The largest of the fit sizes, at most the scale, that leaves a margin free on a screen
    with this user area; never below 1.0. A scale that fits, or one of 1.0 or less, is kept. */
float fitUiScale (float scale, int screenWidth, int screenHeight);

/** How an overlay covers the whole view: its content scaled by k (at most 1) so that it keeps
    4 units of margin, and the overlay's own bounds before that scaling. */
struct OverlayPlacement
{
    float k = 1.0f;
    juce::Rectangle<int> bounds;
};

OverlayPlacement overlayPlacement (juce::Point<int> contentSize);
} // namespace solvark::ui
