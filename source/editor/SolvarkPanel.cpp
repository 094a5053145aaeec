#include "editor/SolvarkPanel.h"

#include "editor/PanelLayoutFile.h"
#include "kit/EmbeddedWindow.h"
#include "kit/Fonts.h"
#include "services/OutsideText.h"

#include <cmath>
#include <utility>

namespace solvark::ui
{
namespace
{
    using Kind = SolvarkPanel::Control::Kind;

    struct ControlSpec
    {
        const char* paramId;
        Kind kind;
        juce::String name;
        int index;
        juce::Rectangle<float> bounds;
    };

    std::vector<ControlSpec> controlTable()
    {
        const auto& layout = panelLayout();
        const auto& parts = layout["parts"];
        std::vector<ControlSpec> table;

        for (const auto* knob : {"amount", "snap", "output", "mix"})
            table.push_back ({knob, Kind::knob, knob, -1, knobBounds (parts, knob)});

        for (int i = 0; i < 8; ++i)
            table.push_back ({"mode", Kind::key, "mode" + juce::String (i), i, layoutRect (layout["keys"][i])});

        table.push_back ({"delta", Kind::key, "delta", -1, layoutRect (layout["keys"][8])});
        table.push_back ({"hot", Kind::toggle, "hot", -1, layoutCornerRect (parts["hot"]["box"]).reduced (2.0f)});
        table.push_back ({"bypass", Kind::toggle, "power", -1, {852.0f, 180.0f, 36.0f, 60.0f}});
        table.push_back ({"bypass", Kind::toggle, "lamp", -1, layoutCornerRect (parts["lamp"]["box"])});
        return table;
    }
} // namespace

SolvarkPanel::SolvarkPanel (SolvarkProcessor& p, TooltipFunction tooltipFor)
    : imageStore (PanelImageStore::shared()), imageCache (std::make_unique<ImageCache>()), processor (p),
      staticLayer ({}, {}), screenFrames (this, [this] (double now) { onFrame (now); })
{
    setOpaque (true);
    setSize (960, 300);

    for (const auto& spec : controlTable())
    {
        auto* parameter = processor.parameters.getParameter (spec.paramId);
        jassert (parameter != nullptr);

        if (parameter == nullptr)
            continue;

        auto control = std::make_unique<Control> (*this, *parameter, spec.kind, spec.name, spec.index);
        control->setTooltip (tooltipFor != nullptr ? tooltipFor (spec.paramId) : juce::String());
        control->setBounds (spec.bounds.getSmallestIntegerContainer());
        addAndMakeVisible (*control);
        controls.push_back (std::move (control));
    }

    const auto& parts = panelLayout()["parts"];
    for (const auto& control : controls)
    {
        const auto& part = parts[control->getName().toRawUTF8()];
        partAreas.push_back (layoutCornerRect (part["box"]));
        knobFrames.push_back (juce::jmax (1, (int) part["frames"]));
    }
    partAreas.push_back (layoutCornerRect (parts["vu"]["box"]));
    staticLayer = PanelStaticLayer (getLocalBounds(), partAreas);

    needle.light = isActive() ? 1.0f : 0.0f;
    shown = currentLook();
    startTicking();
}

SolvarkPanel::~SolvarkPanel()
{
    if (valueEditor != nullptr)
        valueEditor->onFocusLost = nullptr;
}

float SolvarkPanel::rawValue (const char* paramId) const
{
    const auto* value = processor.parameters.getRawParameterValue (paramId);
    return value != nullptr ? value->load() : 0.0f;
}

bool SolvarkPanel::isActive() const { return rawValue ("bypass") < 0.5f; }

void SolvarkPanel::onFrame (double nowSeconds)
{
    if (!ticking)
    {
        watchWhileResting (nowSeconds);
        return;
    }

    // 60 ticks a second on average whatever the screen's rate (every frame at 60 Hz, three in five at
    // 100 Hz); a frame a little early still counts, so that timing jitter at 60 Hz drops none.
    constexpr double period = 1.0 / 60.0;
    if (nowSeconds + 0.002 < nextTickSeconds)
        return;
    nextTickSeconds += period;
    if (nextTickSeconds < nowSeconds) // behind by more than a tick (a stall, a slow screen): from now on
        nextTickSeconds = nowSeconds + period;
    tick (nowSeconds);
}

SolvarkPanel::MeterInputs SolvarkPanel::meterInputs() const
{
    return {processor.gainReductionDb.load(), processor.inputLevelDb.load(), isActive()};
}

void SolvarkPanel::startTicking()
{
    quietTicks = 0;
    // The needle goes on from where it rested, as if the last tick were one frame ago.
    lastTickSeconds = 0.0;
    nextTickSeconds = 0.0;
    ticking = true;
}

void SolvarkPanel::tick (double nowSeconds)
{
    const auto dt = tickInterval (nowSeconds, lastTickSeconds);
    lastTickSeconds = nowSeconds;
    const auto inputs = meterInputs();
    needle.advance (dt, inputs.active, inputs.gainReductionDb, inputs.inputLevelDb, random.nextFloat());
    ++frameCount;

    /** Half a second of ticks that changed no pixel: the needle has settled under steady input, and
        from here a frame only compares the meter's inputs until something would move. */
    constexpr int quietTicksBeforeRest = 30;
    quietTicks = repaintChanges() ? 0 : quietTicks + 1;

    if (quietTicks >= quietTicksBeforeRest && learnTargetId.isEmpty() && ticking)
    {
        ticking = false;
        restingInputs = inputs;
        mayHaveChangedAtRest();
    }
}

bool SolvarkPanel::mayHaveChangedAtRest()
{
    auto changed = std::exchange (paintedOtherLook, false);
    restingValues.resize (controls.size());

    for (size_t i = 0; i < controls.size(); ++i)
    {
        const auto value = controls[i]->getParameter().getValue();
        changed = changed || controls[i]->isMoved() || !juce::exactlyEqual (value, restingValues[i]);
        restingValues[i] = value;
    }

    return changed;
}

void SolvarkPanel::watchWhileResting (double nowSeconds)
{
    // New meter values move the needle; a parameter the host changed repaints its control here.
    if (meterInputs() != restingInputs || (mayHaveChangedAtRest() && repaintChanges()) || learnTargetId.isNotEmpty())
    {
        startTicking();
        onFrame (nowSeconds);
    }
}

void SolvarkPanel::setMidiMappings (juce::String targetId, std::vector<solvark::MidiMapping> newMappings)
{
    learnTargetId = std::move (targetId);
    mappings = std::move (newMappings);
    repaint();
    shown = currentLook();

    if (learnTargetId.isNotEmpty() && !ticking)
        startTicking();
}

namespace
{
    /** The value field, which tells how it last lost the focus. */
    struct ValueField final : juce::TextEditor
    {
        void focusLost (FocusChangeType cause) override
        {
            lostBy = cause;
            juce::TextEditor::focusLost (cause);
        }

        FocusChangeType lostBy = focusChangedDirectly;
    };
} // namespace

void SolvarkPanel::showValueEditor (const juce::String& paramId)
{
    const auto found = std::find_if (controls.begin(), controls.end(),
                                     [&] (const auto& c) { return c->getParameter().getParameterID() == paramId; });
    auto* parameter = processor.parameters.getParameter (paramId);

    if (found == controls.end() || parameter == nullptr)
        return;

    const auto& control = **found;
    auto made = std::make_unique<ValueField>();
    auto& field = *made;
    valueEditor = std::move (made);
    closingField = nullptr; // a new field may take the address of the one that closed
    field.setFont (tavu::font (1, 14.0f, 0.04f));
    field.setJustification (juce::Justification::centred);
    field.setText (parameter->getCurrentValueAsText(), false);
    field.selectAll();
    field.setBounds (control.getX() + control.getWidth() / 2 - 40, control.getY() + control.getHeight() / 2 - 11, 80,
                     22);
    field.onReturnKey = [this, parameter] { commitValueEditor (*parameter); };
    field.onEscapeKey = [this] { closeValueEditor(); };
    field.onFocusLost = [this, &field]
    {
        // Focus gone to nothing, or to another window's component (another editor's, which a host handed
        // the keyboard to), is the window losing the keyboard; so is the window's own component taking it
        // as the window gets the keyboard back (not by a click). While the pointer stays over the panel's
        // window it is a host or window manager moving the X focus for a moment: the field gets the keys
        // back with the window. With the pointer elsewhere the user clicked elsewhere, and the field would
        // take the keys meant for whatever gives the window the keyboard next.
        const auto* focused = juce::Component::getCurrentlyFocusedComponent();
        const auto* window = getTopLevelComponent();
        const bool windowRegained = focused == window && field.lostBy == focusChangedDirectly;
        const bool movedInside = focused != nullptr && focused != &field && !windowRegained &&
                                 (focused == window || window->isParentOf (focused));
        if (movedInside || !tavu::isPointerOverWindow (*this))
            closeValueEditor();
    };
    addAndMakeVisible (field);
    if (field.isShowing())
        field.grabKeyboardFocus();
}

void SolvarkPanel::resumeValueEntry()
{
    if (valueEditor != nullptr && valueEditor.get() != closingField && valueEditor->isVisible() &&
        !valueEditor->hasKeyboardFocus (false))
        valueEditor->grabKeyboardFocus();
}

void SolvarkPanel::commitValueEditor (juce::RangedAudioParameter& parameter)
{
    if (valueEditor != nullptr)
        setValueFromText (parameter.getParameterID(), valueEditor->getText());

    closeValueEditor();
}

bool SolvarkPanel::setValueFromText (const juce::String& paramId, const juce::String& text)
{
    auto* parameter = processor.parameters.getParameter (paramId);

    // A text the parameter cannot read safely (see readTypedNumber) changes nothing.
    if (parameter == nullptr || !tavu::outside::readTypedNumber (text) || text.trim().isEmpty())
        return false;
    const auto normalised = parameter->getValueForText (text);
    if (!std::isfinite (normalised))
        return false;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
    parameter->endChangeGesture();
    repaint();
    return true;
}

void SolvarkPanel::endValueEntry()
{
    if (valueEditor == nullptr || !valueEditor->isVisible())
        return;
    valueEditor->setVisible (false); // hands the focus on to the editor
    closeValueEditor();
}

void SolvarkPanel::closeValueEditor()
{
    // Never inside the field's own callback: the field goes later, and only the one asked to close,
    // so a field opened in the meantime stays.
    closingField = valueEditor.get();
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<SolvarkPanel> (this), field = valueEditor.get()]
        {
            if (safe != nullptr && safe->valueEditor.get() == field)
                safe->valueEditor.reset();
        });
}
} // namespace solvark::ui
