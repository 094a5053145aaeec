#pragma once

#include "editor/SolvarkPanel.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace solvark::testing
{
using Control = ui::SolvarkPanel::Control;

/** The panel's control of a part name ("amount", "mode5", "power"). */
inline Control& controlNamed (ui::SolvarkPanel& panel, const juce::String& name)
{
    for (const auto& c : panel.getControls())
        if (c->getName() == name)
            return *c;

    ADD_FAILURE() << "no control " << name;
    return *panel.getControls().front();
}

/** A mouse event on a control at a local position, pressed at downAt. */
inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods,
                                    std::optional<juce::Point<float>> downAt = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                             downAt.value_or (at), now, clicks, downAt.has_value() && *downAt != at);
}

inline juce::ModifierKeys leftButton (int extra = 0)
{
    return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | extra);
}

/** A click in the middle of a control: press and release. */
inline void click (Control& c, int extraModifiers = 0)
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    c.mouseDown (mouseEvent (c, centre, leftButton (extraModifiers)));
    c.mouseUp (mouseEvent (c, centre, juce::ModifierKeys (extraModifiers)));
}

/** The panel painted into an image at a pixel density. */
inline juce::Image paintPanel (ui::SolvarkPanel& panel, float scale = 1.0f)
{
    juce::Image image (juce::Image::RGB, juce::roundToInt (960 * scale), juce::roundToInt (300 * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    panel.paint (g);
    return image;
}

/** How many pixels of an area differ between two images. */
inline int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++count;
    return count;
}

/** Counts the gestures the processor reports to its host. */
struct GestureCounter : juce::AudioProcessorListener
{
    explicit GestureCounter (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~GestureCounter() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
    {
        ++changes;
        sequence << "v";
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override
    {
        ++begins;
        sequence << "(";
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override
    {
        ++ends;
        sequence << ")";
    }

    juce::AudioProcessor& processor;
    int begins = 0, ends = 0, changes = 0;
    juce::String sequence; // "(" begin, "v" value, ")" end, in the order the host saw them
};

/** Runs the message loop for a while, so posted calls run. */
inline void pump (int milliseconds = 20) { runMessageLoop (milliseconds); }
} // namespace solvark::testing
