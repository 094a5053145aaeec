#pragma once

#include <juce_graphics/juce_graphics.h>
#include <map>

namespace solvark::ui
{
/** A panel's decoded images by full file name; null entries remember missing files. */
using ImageCache = std::map<juce::String, juce::Image>;

/** "1x", "2x" or "3x" for the physical pixel scale of the context being painted. */
juce::String densityTag (float physicalPixelScale);

/** The image name_tag.ext from the UI resources, looked up once per cache and key. */
juce::Image imageForScale (ImageCache& cache, const juce::String& name, const juce::String& ext,
                           const juce::String& tag);
} // namespace solvark::ui
