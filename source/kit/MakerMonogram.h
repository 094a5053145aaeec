#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tavu
{
/** The maker's monogram, a filled mark in a 256 x 256 design square. */
juce::Path makerMonogram();
} // namespace tavu
