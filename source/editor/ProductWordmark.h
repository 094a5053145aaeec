#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace solvark::ui
{
/** The lamp that stands for the "O" of the name, measured on the wordmark's font at a text height. */
struct LampGlyphMetrics
{
    float capHeight = 0.0f; // height of the outline of "H"
    float stroke = 0.0f;    // 0.92 x the width of the outline of "I"
    float width = 0.0f;     // width of the outline of "O"
};

LampGlyphMetrics lampGlyphMetrics (float height);

/** A glowing lamp filling the box: a capsule in the colour, a dark glass inside, a lit filament. */
void drawLampGlyph (juce::Graphics& g, juce::Rectangle<float> box, float height, float stroke, juce::Colour colour);

/** The lamp as tall as the capitals of a text of the given height, centred on a point. */
void drawLampGlyph (juce::Graphics& g, juce::Point<float> centre, float height, juce::Colour colour);

/** The width drawWordmark covers at a text height. */
float wordmarkWidth (float height);

/** The product name with the lamp for its "O", left edge at x, letters on the baseline; returns its width. */
float drawWordmark (juce::Graphics& g, float x, float baseline, float height, juce::Colour colour);

/** The lamp on a dark rounded tile, rendered at four times the size in points. */
std::unique_ptr<juce::Drawable> productIcon (float size);

/** The wordmark in a colour, rendered at four times its design size. */
std::unique_ptr<juce::Drawable> productWordmark (juce::Colour colour);
} // namespace solvark::ui
