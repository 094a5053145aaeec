#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
/** The maker's horizontal logo for dark grounds: a meter mark and the name, as filled paths only. */
juce::String makerLogoSvg();
} // namespace artwork
