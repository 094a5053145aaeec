#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavu
{
/** The module-wide accent of glass keys; starts as the palette's accent. Message thread only. */
juce::Colour& glassAccent();
void setGlassAccent (juce::Colour colour);

/** Deep on a light glass accent (perceived brightness above 0.55), else white. */
juce::Colour readableTextColour();

/** Deep on a face whose perceived brightness is above 0.55, else white. */
juce::Colour readableTextColourOn (juce::Colour face);

/** White or black with a float alpha, converted as juce::Colour::withAlpha (float) does. */
juce::Colour whiteAlpha (float alpha);
juce::Colour blackAlpha (float alpha);

/** A see-through text field: semibold condensed text, a faint placeholder, no outline. */
void styleTextEditor (juce::TextEditor& editor, const juce::String& placeholder, bool wideIndent);

/** A dark translucent rounded panel with a faint white edge. */
void drawGlassPanel (juce::Graphics& g, juce::Rectangle<float> r);

/** The face of a glass key: plain glass or the accent colour, with its label centred. */
void drawGlassKey (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool over, bool down,
                   bool enabled, bool accent, bool toggled, float textSize);

/** A key face in an accent colour (alphas at 0.4 when disabled), its label readable on it. */
void drawAccentKey (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, juce::Colour accent,
                    bool over, bool down, bool enabled, float textSize);

/** A push key drawn as glass or in the glass accent; `toggled` lights it independently of the toggle state. */
class GlassButton : public juce::Button
{
public:
    explicit GlassButton (const juce::String& buttonText, bool isAccent = false);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    bool accent = false;
    bool toggled = false;
};
} // namespace tavu
