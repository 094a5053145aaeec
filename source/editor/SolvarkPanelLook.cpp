#include "editor/PanelLayoutFile.h"
#include "editor/SolvarkPanel.h"

#include <cmath>

namespace solvark::ui
{
SolvarkPanel::Look SolvarkPanel::currentLook() const
{
    Look look;
    look.parts.reserve (controls.size() + 1);

    for (size_t i = 0; i < controls.size(); ++i)
    {
        const auto& control = *controls[i];

        if (control.getKind() == Control::knob)
            look.parts.push_back (
                (float) juce::roundToInt (control.getParameter().getValue() * (float) (knobFrames[i] - 1)));
        else if (control.getKind() == Control::key)
            look.parts.push_back (control.isOn() ? 1.0f : 0.0f);
        else
            look.parts.push_back (rawValue (control.getParameter().getParameterID().toRawUTF8()) >= 0.5f ? 1.0f : 0.0f);
    }

    look.parts.push_back (needle.light);
    look.needleAngle = vuAngle (panelLayout()["vu"], -needle.position);

    if (learnTargetId.isNotEmpty())
        look.pulse = (juce::int64) pulseColour().getARGB();

    for (const auto& control : controls)
    {
        const auto text = control->isMoved() ? control->getParameter().getCurrentValueAsText() : juce::String();
        look.bubbles.push_back (control->isMoved() ? bubbleBounds (*control, text) : juce::Rectangle<float>());
        look.bubbleTexts.add (text);
    }

    return look;
}

void SolvarkPanel::noteDrawn (const Look& drawn)
{
    // A value that moved between a tick and this paint: the paint shows it, the tick did not ask
    // for it; a value that NaN and -1 never equal makes the next tick repaint that area.
    // A frame at rest looks again only when told.
    const auto stale = [this] { paintedOtherLook = true; };

    for (size_t i = 0; i < drawn.parts.size() && i < shown.parts.size(); ++i)
        if (!juce::exactlyEqual (drawn.parts[i], shown.parts[i]))
        {
            shown.parts[i] = std::nanf ("");
            stale();
        }

    if (!juce::exactlyEqual (drawn.needleAngle, shown.needleAngle))
    {
        shown.needleAngle = std::nanf ("");
        stale();
    }

    if (drawn.pulse != shown.pulse)
    {
        shown.pulse = -1;
        stale();
    }

    for (size_t i = 0; i < drawn.bubbles.size() && i < shown.bubbles.size(); ++i)
    {
        if (drawn.bubbles[i] != shown.bubbles[i] || drawn.bubbleTexts[(int) i] != shown.bubbleTexts[(int) i])
        {
            shown.bubbles[i] = shown.bubbles[i].getUnion (drawn.bubbles[i]);
            shown.bubbleTexts.set ((int) i, "\n");
            stale();
        }
    }
}

bool SolvarkPanel::repaintChanges()
{
    auto now = currentLook();
    auto asked = false;
    const auto areaOf = [&asked] (juce::Rectangle<float> area)
    {
        asked = true;
        return area.getSmallestIntegerContainer().expanded (1);
    };

    for (size_t i = 0; i < now.parts.size() && i < partAreas.size(); ++i)
        if (i >= shown.parts.size() || !juce::exactlyEqual (now.parts[i], shown.parts[i]))
            repaint (areaOf (partAreas[i]));

    if (!juce::exactlyEqual (now.needleAngle, shown.needleAngle))
    {
        asked = true;
        repaint (meterArea());
    }

    if (now.pulse != shown.pulse)
        for (const auto& control : controls)
            if (control->getParameter().getParameterID() == learnTargetId && control->getIndex() < 1)
            {
                asked = true;
                repaint (control->getBounds().expanded (6));
            }

    for (size_t i = 0; i < now.bubbles.size(); ++i)
    {
        const auto was = i < shown.bubbles.size() ? shown.bubbles[i] : juce::Rectangle<float>();
        const auto wasText = i < shown.bubbles.size() ? shown.bubbleTexts[(int) i] : juce::String();

        if (now.bubbles[i] != was || now.bubbleTexts[(int) i] != wasText)
            repaint (areaOf (now.bubbles[i].getUnion (was)));
    }

    shown = std::move (now);
    return asked;
}
} // namespace solvark::ui
