#include "editor/SolvarkEditor.h"

#include "editor/EditorScale.h"
#include "editor/ParamHelp.h"
#include "kit/Palette.h"
#include "services/Diagnostics.h"
#include "services/Settings.h"

using namespace solvark::ui;

namespace
{

/** An action that does nothing once the editor is gone: menu items take their actions this way. */
[[maybe_unused]] std::function<void()> act (SolvarkEditor& editor, std::function<void (SolvarkEditor&)> fn)
{
    return [safe = juce::Component::SafePointer<SolvarkEditor> (&editor), fn = std::move (fn)]
    {
        if (safe != nullptr)
            fn (*safe);
    };
}
} // namespace

SolvarkEditor::SolvarkEditor (SolvarkProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), panel (p, [] (const juce::String& id) { return paramHelp (id); })
{
    panel.onControlMenu = [this] (const juce::String& id) { showControlMenu (id); };
    setLookAndFeel (&menuLook);
    juce::LookAndFeel::setDefaultLookAndFeel (&menuLook);
    setTooltipsShown (tavu::settings::file()->getBoolValue (tavu::settings::keys::tooltips, true));

    viewport.setViewedComponent (&panel, false);
    viewport.setScrollBarsShown (true, false);
    view.addAndMakeVisible (viewport);
    view.addAndMakeVisible (barShadow);
    addAndMakeVisible (view);

    processor.platform.changeBroadcaster.addChangeListener (this);
    processor.undoManager.addChangeListener (this);
    processor.platform.midiLearn.addChangeListener (this);
    updates.connect();
    updates.onStateChanged = [this] { refreshTopBar(); };

    setWantsKeyboardFocus (true);
    setResizable (true, true);
    layoutContent();
    setUiScale (processor.platform.getUiScale(), true);
    refreshTopBar();
    pushMidiMappings();
    updates.attach();
    startTimer (33);
}

SolvarkEditor::~SolvarkEditor()
{
    stopTimer();
    processor.platform.changeBroadcaster.removeChangeListener (this);
    processor.undoManager.removeChangeListener (this);
    processor.platform.midiLearn.removeChangeListener (this);
    closeOverlay();

    if (tooltipWindow != nullptr)
    {
        tooltipWindow->setLookAndFeel (nullptr);
        tooltipWindow.reset();
    }

    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &menuLook)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    setLookAndFeel (nullptr);
}

void SolvarkEditor::View::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
}

void SolvarkEditor::BarShadow::paint (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient::vertical (
        tavu::palette::withAlphaByte (tavu::palette::background, 46), 0.0f,
        tavu::palette::withAlphaByte (tavu::palette::background, 0), (float) getHeight()));
    g.fillAll();
}

void SolvarkEditor::paint (juce::Graphics& g)
{
    g.fillAll (menuLook.findColour (juce::ResizableWindow::backgroundColourId));
}

void SolvarkEditor::timerCallback()
{
    ++tickCount;

    if (processor.platform.midiLearn.learnTargetId().isNotEmpty())
        panel.repaint();

    if (tickCount % 8 == 0)
        refreshTopBar();
}

void SolvarkEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &processor.platform.midiLearn)
    {
        pushMidiMappings();
        return;
    }

    refreshTopBar();
}

void SolvarkEditor::pushMidiMappings()
{
    panel.setMidiMappings (processor.platform.midiLearn.learnTargetId(), processor.platform.midiLearn.mappings());
}

void SolvarkEditor::refreshTopBar() {}

void SolvarkEditor::layoutContent()
{
    view.setBounds (0, 0, editorWidth, editorHeight);
    viewport.setBounds (0, 40, editorWidth, 300);
    barShadow.setBounds (0, 40, editorWidth, 6);
    panel.setSize (editorWidth, 300);

    const juce::ScopedValueSetter<bool> applying (applyingScale, true);
    setResizeLimits (720, 255, 1920, 680);
    getConstrainer()->setFixedAspectRatio ((double) editorWidth / (double) editorHeight);
}

juce::Rectangle<int> SolvarkEditor::screenUserArea() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = isShowing() ? displays.getDisplayForRect (getScreenBounds()) : displays.getPrimaryDisplay();

    if (display == nullptr)
        return {1920, 1040};

    return display->userArea;
}

void SolvarkEditor::setUiScale (float scale, bool fitToScreen)
{
    auto s = usableUiScale (scale);

    if (fitToScreen)
    {
        const auto area = screenUserArea();
        s = fitUiScale (s, area.getWidth(), area.getHeight());
    }

    uiScale = s;
    view.setTransform (juce::AffineTransform::scale (s));

    const juce::ScopedValueSetter<bool> applying (applyingScale, true);
    setBounds (getX(), getY(), juce::roundToInt ((float) editorWidth * s), juce::roundToInt ((float) editorHeight * s));
    view.repaint();
}

void SolvarkEditor::resized()
{
    const auto w = getWidth();

    if (w <= 0)
        return;

    const auto s = (float) w / (float) editorWidth;
    view.setTransform (juce::AffineTransform::scale (s));

    if (applyingScale || std::abs (s - uiScale) <= 0.0001f)
        return;

    // Only a resize by the host reaches the stored scale; the fit made at opening never does.
    uiScale = s;
    processor.platform.setUiScale (s);
}

void SolvarkEditor::parentHierarchyChanged()
{
    if (!refitPosted && getPeer() != nullptr)
    {
        refitPosted = true;
        juce::MessageManager::callAsync (
            [safe = juce::Component::SafePointer<SolvarkEditor> (this)]
            {
                if (safe != nullptr && safe->isShowing())
                    safe->setUiScale (safe->uiScale, true);
            });
    }

    if (tavu::formatName (processor) != "CLAP")
        return;

    // The CLAP host's window and the editor must agree on a scale of 1. JUCE on Linux keeps no
    // per-window platform scale to override: the CLAP editor host converts between the host's
    // pixels and editor units itself, so there is nothing further to set here.
}

void SolvarkEditor::setTooltipsShown (bool shown)
{
    if (shown && tooltipWindow == nullptr)
    {
        tooltipWindow = std::make_unique<juce::TooltipWindow> (this, 700);
        tooltipWindow->setLookAndFeel (&tooltipLook);
        tooltipWindow->setAlwaysOnTop (true);
    }
    else if (!shown && tooltipWindow != nullptr)
    {
        tooltipWindow->setLookAndFeel (nullptr);
        tooltipWindow.reset();
    }
}

void SolvarkEditor::closeOverlay() {}

void SolvarkEditor::closeLater (std::function<void (SolvarkEditor&)> fn)
{
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<SolvarkEditor> (this), fn = std::move (fn)]
        {
            if (safe != nullptr)
                fn (*safe);
        });
}
