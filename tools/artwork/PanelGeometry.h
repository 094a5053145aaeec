#pragma once

#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace artwork
{
/** One image part of the panel as the layout file places it. */
struct Part
{
    juce::String name;
    juce::String kind;
    int frames = 1;
    juce::Rectangle<int> box;
    int bleed = 0;
    juce::Point<float> centre;
    float radius = 0.0f;
    juce::Rectangle<int> shadowBox;

    /** The area one frame of the image covers, in panel units. */
    juce::Rectangle<int> frameArea() const { return box.expanded (bleed); }
};

/** The panel geometry read from ui_layout.json through the panel's own readers, so artwork and panel never disagree. */
struct PanelGeometry
{
    int width = 960;
    int height = 300;
    std::vector<Part> parts;
    juce::Rectangle<int> needleBox;
    juce::var vu; // the meter's members, for the shared needle-angle formula
    juce::Point<float> pivot;
    juce::Rectangle<float> face;
    juce::Rectangle<float> plate;
    std::vector<juce::Rectangle<float>> keys;

    const Part& part (const juce::String& name) const;

    /** Needle angle in radians for a level in dB, as the panel computes it. */
    float needleAngle (float levelDb) const;

    static PanelGeometry fromJson (const juce::var& layout);
};
} // namespace artwork
