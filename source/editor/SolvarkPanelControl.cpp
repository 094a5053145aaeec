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

SolvarkPanel::Control::~Control() = default;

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

void SolvarkPanel::Control::mouseUp (const juce::MouseEvent&)
{
    if (!pressed)
        return;

    parameter.endChangeGesture();
    pressed = false;
    moved = false;
    panel.repaint();
}

void SolvarkPanel::Control::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (kind != knob || e.mods.isRightButtonDown())
        return;

    parameter.beginChangeGesture();
    setValue (parameter.getDefaultValue());
    parameter.endChangeGesture();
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
