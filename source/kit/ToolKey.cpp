#include "kit/ToolKey.h"

#include "kit/Drawing.h"
#include "kit/Fonts.h"
#include "kit/Palette.h"

namespace tavu::parts
{
ToolKey::ToolKey (const juce::String& name, bool isSlotKey) : juce::Button (name), slotKey (isSlotKey)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void ToolKey::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto enabled = isEnabled();
    const auto lit = slotKey && getToggleState();

    if (lit)
    {
        g.setColour (customColours ? onFill : palette::text);
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 3.0f);
    }
    else if (shouldDrawButtonAsHighlighted && enabled)
    {
        g.setColour (customColours ? hoverOutline : palette::line);
        g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 3.0f, 1.0f);
    }

    auto colour = customColours ? (lit ? onText : textColour) : (lit ? palette::deep : palette::textMuted);

    if (!enabled)
        colour = colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (colour.getAlpha() * 0.35f)));

    const auto dy = shouldDrawButtonAsDown && enabled ? 1.0f : 0.0f;

    if (glyph != nullptr)
        drawSymbolGlyph (g, {0.0f, dy, w, h}, colour, glyph, glyphSize);
    else
        drawTextAt (g, getButtonText(), w * 0.5f, dy, h, 1, font (condensedSemiBold, 11.0f, 0.08f), colour);
}
} // namespace tavu::parts
