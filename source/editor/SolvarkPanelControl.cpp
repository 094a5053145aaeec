#include "editor/SolvarkPanel.h"

namespace solvark::ui
{
namespace
{
    constexpr float dragPixels = 200.0f;      // a whole knob turn
    constexpr float fineDragPixels = 1000.0f; // with Shift
    constexpr float wheelStep = 0.02f;
    constexpr float fineWheelStep = 0.004f;
} // namespace

SolvarkPanel::Control::Control (SolvarkPanel& owner, juce::RangedAudioParameter& p, Kind k, juce::String partName,
                                int choice)
    : panel (owner), parameter (p), kind (k), index (choice)
{
    setName (partName);
    setOpaque (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

SolvarkPanel::Control::~Control()
{
    // A press that never saw its release (the panel closed under the mouse) still ends its gesture.
    if (pressed)
        parameter.endChangeGesture();
}

void SolvarkPanel::Control::setValue (float normalised)
{
    if (std::abs (normalised - parameter.getValue()) > 1.0e-7f)
        parameter.setValueNotifyingHost (normalised);

    panel.repaintChanges();
}

bool SolvarkPanel::Control::isOn() const
{
    if (index >= 0)
        return juce::roundToInt (parameter.convertFrom0to1 (parameter.getValue())) == index;

    return parameter.getValue() >= 0.5f;
}

void SolvarkPanel::Control::mouseDown (const juce::MouseEvent& e)
{
    panel.endValueEntry();

    if (e.mods.isRightButtonDown())
    {
        if (panel.onControlMenu != nullptr)
            panel.onControlMenu (parameter.getParameterID());
        return;
    }

    if (e.mods.isCtrlDown() && kind == knob)
    {
        panel.showValueEditor (parameter.getParameterID());
        return;
    }

    parameter.beginChangeGesture();
    pressed = true;
    startValue = parameter.getValue();

    if (kind == knob)
        return;

    if (index >= 0)
        setValue (parameter.convertTo0to1 ((float) index));
    else
        setValue (parameter.getValue() >= 0.5f ? 0.0f : 1.0f);
}

void SolvarkPanel::Control::mouseDrag (const juce::MouseEvent& e)
{
    if (kind != knob || !pressed)
        return;

    moved = true;
    const auto pixels = e.mods.isShiftDown() ? fineDragPixels : dragPixels;
    setValue (juce::jlimit (0.0f, 1.0f, startValue - (float) e.getDistanceFromDragStartY() / pixels));
}

void SolvarkPanel::Control::mouseUp (const juce::MouseEvent& e)
{
    if (!pressed)
        return;

    // The release of a knob's second click comes just before JUCE's double-click, which then ends this
    // press's gesture with the default value in it: one gesture for the click that resets.
    if (kind == knob && e.getNumberOfClicks() >= 2)
        return;

    endGesture();
}

void SolvarkPanel::Control::mouseDoubleClick (const juce::MouseEvent&)
{
    // Only inside the gesture of a left press on a knob: a right or Ctrl press opened a menu or the value
    // field instead, and the double-click's modifiers no longer say which button it was.
    if (kind != knob || !pressed)
        return;

    setValue (parameter.getDefaultValue());
    endGesture();
}

void SolvarkPanel::Control::endGesture()
{
    parameter.endChangeGesture();
    pressed = false;
    moved = false;
    panel.repaint();
}

void SolvarkPanel::Control::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (kind != knob)
    {
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }

    auto delta = juce::exactlyEqual (wheel.deltaY, 0.0f) ? wheel.deltaX : wheel.deltaY;

    if (wheel.isReversed)
        delta = -delta;

    if (juce::exactlyEqual (delta, 0.0f))
        return;

    // Every wheel event is a gesture of its own and one fixed step, whatever its size.
    const auto step = e.mods.isShiftDown() ? fineWheelStep : wheelStep;
    parameter.beginChangeGesture();
    setValue (juce::jlimit (0.0f, 1.0f, parameter.getValue() + (delta > 0.0f ? step : -step)));
    parameter.endChangeGesture();
}

bool SolvarkPanel::Control::hitTest (int x, int y)
{
    if (kind != knob)
        return true;

    // The knob is round: the corners of its square box do not react.
    const auto radius = (float) getWidth() / 2.0f;
    return juce::Point<float> ((float) x, (float) y).getDistanceFrom ({radius, (float) getHeight() / 2.0f}) <= radius;
}
} // namespace solvark::ui
