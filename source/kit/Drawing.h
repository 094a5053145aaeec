#pragma once

#include <juce_graphics/juce_graphics.h>

/** Drawing helpers shared by the top bar and the preset information plate. Each sets the colour and
    font on the context and leaves them set. */
namespace tavu::parts
{
/** Draws text one line high at x as its left edge (anchor 0), centre (1) or right edge (any other). */
void drawTextAt (juce::Graphics& g, const juce::String& text, float x, float y, float height, int anchor,
                 const juce::Font& font, juce::Colour colour);

/** Draws a glyph (UTF-8, may be null) centred in the area, in the symbol face at the given height. */
void drawSymbolGlyph (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, const char* glyphUtf8,
                      float size);

/** A copy of the path moved by (dx, dy): filled hard-edged for a radius up to 0.5, else blurred. */
void drawPathShadow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float dx, float dy, float radius);

/** The shadow the shape's edge throws into the shape. */
void drawInnerShadow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, float dx, float dy,
                      float radius);

/** The lighting pass over the top rows of an image (all rows when rows is negative). */
void applyBarSheen (juce::Image& image, int rows);
} // namespace tavu::parts
