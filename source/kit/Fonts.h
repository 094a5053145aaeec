#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tavu
{
/** Style indices of the embedded faces. */
enum FontStyle : int
{
    condensedRegular = 0,
    condensedSemiBold = 1,
    condensedBold = 2,
    condensedBlack = 3,
    regular = 4,
    semiBold = 5,
    bold = 6
};

/** The embedded typeface of a style (0 to 6); null when its file is missing or the style is out of range. */
juce::Typeface::Ptr typeface (int style);

/**
    A font of an embedded face at a point height; tracking is extra letter spacing in units of that height.
    A style outside 0 to 6 gets JUCE's default face.
*/
juce::Font font (int style, float height, float tracking);
} // namespace tavu
