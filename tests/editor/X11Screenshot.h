#pragma once

#include <cstdint>
#include <juce_graphics/juce_graphics.h>

namespace solvark::testing
{
/** What the X server shows of a window and its children right now, as the user would see it. */
juce::Image captureX11Window (std::uintptr_t window);

/** What the X server shows of an area of a window, through an open connection (a Display*); a null
    image when the server cannot read it. */
juce::Image grabX11Image (void* display, std::uintptr_t window, juce::Rectangle<int> area);

/** Whether an image holds more than one flat colour: a window that has drawn its text or picture there,
    not one the server has only just mapped or a list still empty. */
bool showsMarks (const juce::Image& image);

/** Writes an image as a PNG file, replacing one that is there. */
bool writePng (const juce::Image& image, const juce::File& file);

/** The process's resident memory in bytes. */
std::int64_t residentBytes();
} // namespace solvark::testing
