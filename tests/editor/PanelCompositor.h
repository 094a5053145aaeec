#pragma once

#include <juce_graphics/juce_graphics.h>
#include <map>
#include <set>

namespace solvark::testing
{
/** What the panel shows; each part is drawn the way the panel draws it. */
struct PanelLook
{
    std::map<juce::String, int> knobFrames{{"amount", 64}, {"snap", 64}, {"output", 64}, {"mix", 127}};
    std::set<juce::String> otherLook; // two-frame parts drawn at frame 1
    float vuLight = 1.0f;
    float needleDb = 0.0f;
};

/** The 960 x 300 panel at a pixel density, from the embedded images and layout. */
juce::Image composePanel (const PanelLook& look, int density);

/** One frame of a part's film strip, as stored. */
juce::Image partFrame (const juce::String& name, const juce::String& ext, int frame, int density);
} // namespace solvark::testing
