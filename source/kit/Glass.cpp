#include "kit/Glass.h"

#include "kit/Fonts.h"
#include "kit/Palette.h"

namespace tavu
{
juce::Colour& glassAccent()
{
    static juce::Colour accent = palette::accent;
    return accent;
}

void setGlassAccent (juce::Colour colour) { glassAccent() = colour; }

juce::Colour readableTextColour() { return readableTextColourOn (glassAccent()); }

juce::Colour whiteAlpha (float alpha) { return juce::Colours::white.withAlpha (alpha); }

juce::Colour blackAlpha (float alpha) { return juce::Colours::black.withAlpha (alpha); }

void styleTextEditor (juce::TextEditor& editor, const juce::String& placeholder, bool wideIndent)
{
    editor.applyFontToAllText (font (condensedSemiBold, 15.0f, 0.02f));
    editor.setTextToShowWhenEmpty (placeholder, palette::textFaint);
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    editor.setColour (juce::TextEditor::textColourId, palette::text);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    editor.setColour (juce::TextEditor::highlightColourId, palette::white (0x33));
    editor.setColour (juce::CaretComponent::caretColourId, palette::text);
    editor.setIndents (wideIndent ? 32 : 10, 7);
}

void drawGlassPanel (juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setColour (palette::withAlphaByte (palette::deep, 0x8c));
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (palette::white (0x1a));
    g.drawRoundedRectangle (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f),
                            juce::jmax (0.0f, r.getHeight() - 1.0f), 6.0f, 1.0f);
}

namespace
{
    juce::Colour scaledAlpha (juce::Colour c, float f)
    {
        return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (c.getAlpha() * f)));
    }

    juce::Rectangle<float> edgeOf (juce::Rectangle<float> r)
    {
        return {r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f),
                juce::jmax (0.0f, r.getHeight() - 1.0f)};
    }

    void drawKeyLabel (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, juce::Colour colour,
                       bool down, float textSize)
    {
        g.setColour (colour);
        g.setFont (font (condensedBold, textSize, 0.08f));
        g.drawText (text, r.translated (0.0f, down ? 1.0f : 0.0f), juce::Justification::centred, false);
    }
} // namespace

juce::Colour readableTextColourOn (juce::Colour face)
{
    return face.getPerceivedBrightness() > 0.55f ? palette::deep : juce::Colours::white;
}

void drawAccentKey (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, juce::Colour accent,
                    bool over, bool down, bool enabled, float textSize)
{
    const auto f = enabled ? 1.0f : 0.4f;
    g.setColour (scaledAlpha (accent.brighter (over ? 0.12f : 0.0f).darker (down ? 0.15f : 0.0f), f));
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (whiteAlpha (0.18f * f));
    g.drawRoundedRectangle (edgeOf (r), 6.0f, 1.0f);
    drawKeyLabel (g, r, text, scaledAlpha (readableTextColourOn (accent), f), down, textSize);
}

void drawGlassKey (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool over, bool down,
                   bool enabled, bool accent, bool toggled, float textSize)
{
    if (accent)
    {
        drawAccentKey (g, r, text, glassAccent(), over, down, enabled, textSize);
        return;
    }

    const auto f = enabled ? 1.0f : 0.4f;
    g.setColour (whiteAlpha ((toggled ? 0.16f : over ? 0.10f : 0.06f) * f));
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (whiteAlpha ((toggled ? 0.32f : 0.18f) * f));
    g.drawRoundedRectangle (edgeOf (r), 6.0f, 1.0f);
    const auto textColour = toggled ? palette::text : palette::withAlphaByte (palette::text, 0xe0);
    drawKeyLabel (g, r, text, scaledAlpha (textColour, f), down, textSize);
}

GlassButton::GlassButton (const juce::String& buttonText, bool isAccent) : juce::Button (buttonText), accent (isAccent)
{
}

void GlassButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    drawGlassKey (g, {1.0f, 1.0f, (float) juce::jmax (0, getWidth() - 2), (float) juce::jmax (0, getHeight() - 2)},
                  getButtonText(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown, isEnabled(), accent, toggled,
                  14.0f);
}
} // namespace tavu
