#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavu::parts
{
/** The top bar's flat key: a short label or a symbol glyph, a lit face for a slot key that is on,
    and a thin outline under the pointer. The owner writes the public members directly. */
class ToolKey : public juce::Button
{
public:
    ToolKey (const juce::String& name, bool isSlotKey);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Colour textColour;
    juce::Colour onFill;
    juce::Colour onText;
    juce::Colour hoverOutline;
    bool customColours = false;
    const char* glyph = nullptr;
    float glyphSize = 15.0f;
    bool slotKey = false;
};
} // namespace tavu::parts
