#include "editor/SolvarkEditor.h"

#include "editor/EditorScale.h"
#include "editor/ParamHelp.h"
#include "editor/ProductWordmark.h"
#include "kit/Alerts.h"
#include "kit/Glass.h"
#include "kit/Palette.h"
#include "plugin/DisplayConnection.h"
#include "services/Diagnostics.h"
#include "services/Settings.h"

using namespace solvark::ui;

namespace
{
tavu::TopBarColours topBarColours()
{
    using C = juce::Colour;
    return {C (0xffc2c0ba), C (0xffd3cbb9), C (0xffdcd2bd), C (0x38172036), C (0x59ffffff), C (0xff4a5266),
            C (0xff22293a), C (0xff172036), C (0xfff4ecdc), C (0x4c172036), C (0x1a172036), C (0x59172036),
            C (0x73ffffff), C (0x4c172036), C (0xff172036), C (0xff5c6478), C (0xff8a4f12)};
}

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
    : juce::AudioProcessorEditor (p), solvarkProcessor (p),
      panel (p, [] (const juce::String& id) { return paramHelp (id); })
{
    tavu::setGlassAccent (tavu::palette::accent);
    setLookAndFeel (&menuLook);
    juce::LookAndFeel::setDefaultLookAndFeel (&menuLook);
    setTooltipsShown (tavu::settings::file()->getBoolValue (tavu::settings::keys::tooltips, true));
    topBar.setImages (productIcon (24.0f), productWordmark (juce::Colour (0xff1c1b1a)));
    topBar.setColours (topBarColours());
    wireTopBar();
    wireFeatures();

    viewport.setViewedComponent (&panel, false);
    viewport.setScrollBarsShown (true, false);
    view.addAndMakeVisible (topBar);
    view.addAndMakeVisible (viewport);
    view.addAndMakeVisible (barShadow);
    addAndMakeVisible (view);

    solvarkProcessor.platform.changeBroadcaster.addChangeListener (this);
    solvarkProcessor.undoManager.addChangeListener (this);
    solvarkProcessor.platform.midiLearn.addChangeListener (this);
    updates.connect();

    setWantsKeyboardFocus (true);
    // A value field opened by a Control+click keeps the keyboard from a busy host's late requests.
    embeddedFocus.fieldOpen = [this]
    { return panel.getValueEditor() != nullptr && panel.getValueEditor()->isVisible(); };
    setResizable (true, true);
    layoutContent();
    setUiScale (solvarkProcessor.platform.getUiScale(), true);
    refreshTopBar();
    pushMidiMappings();
    updates.attach();
}

SolvarkEditor::~SolvarkEditor()
{
    // Our alerts (save-as confirm, update notice, messages) belong to the view and are drawn with menuLook:
    // they let go of it before it goes with the members.
    tavu::closeAlerts (view);
    solvarkProcessor.platform.changeBroadcaster.removeChangeListener (this);
    solvarkProcessor.undoManager.removeChangeListener (this);
    solvarkProcessor.platform.midiLearn.removeChangeListener (this);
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

void SolvarkEditor::onFrame()
{
    updateTooltipWindow();

    // Nothing is on a lost display to refresh or to wait for.
    const auto now = juce::Time::getMillisecondCounterHiRes();
    if (now - lastRefreshMs < 264.0 || solvark::DisplayConnection::wasLost())
        return;

    lastRefreshMs = now;
    refreshTick();
}

void SolvarkEditor::refreshTick()
{

    if (!shownAtItsSize && getWidth() == juce::roundToInt ((float) editorWidth * uiScale) &&
        tavu::isWindowOnScreen (*this))
        shownAtItsSize = true;

    refreshTopBar();
}

void SolvarkEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &solvarkProcessor.platform.midiLearn)
    {
        pushMidiMappings();
        return;
    }

    refreshTopBar();
    if (source == &solvarkProcessor.platform.changeBroadcaster && browser != nullptr)
    {
        // A preset loaded from the top bar or the host changes the recent list.
        browser->refreshLists();
        browser->repaint();
    }
}

void SolvarkEditor::pushMidiMappings()
{
    panel.setMidiMappings (solvarkProcessor.platform.midiLearn.learnTargetId(),
                           solvarkProcessor.platform.midiLearn.mappings());
}

void SolvarkEditor::wireTopBar()
{
    auto& platform = solvarkProcessor.platform;
    topBar.onPrev = [&platform] { platform.step (-1); };
    topBar.onNext = [&platform] { platform.step (+1); };
    topBar.onDefault = [&platform] { platform.loadFactory (0, false); };
    topBar.onUndo = [&platform] { platform.undo(); };
    topBar.onRedo = [&platform] { platform.redo(); };
    topBar.onSlot = [&platform] (int slot) { platform.selectSlot (slot); };
    topBar.onCopy = [this] { copySlotToOther(); };
    topBar.onPresetName = [this] { showPresetBrowser (browser == nullptr); };
}

void SolvarkEditor::refreshTopBar()
{
    const auto& platform = solvarkProcessor.platform;
    const auto kind = platform.currentKind();
    topBar.setPreset (platform.currentName(), kind == solvark::PresetKind::user   ? "USER"
                                              : kind == solvark::PresetKind::file ? "FILE"
                                                                                  : "FACTORY");
    topBar.setUndoRedoEnabled (solvarkProcessor.undoManager.canUndo(), solvarkProcessor.undoManager.canRedo());
    const auto slot = platform.currentSlot();
    topBar.setSlot (slot, juce::String::fromUTF8 (slot == 0 ? "A \xe2\x86\x92 B" : "B \xe2\x86\x92 A"));
    topBar.setBadge (solvark::ui::UpdateNotices::badgeText());
}

void SolvarkEditor::layoutContent()
{
    view.setBounds (0, 0, editorWidth, editorHeight);
    topBar.setBounds (0, 0, editorWidth, 40);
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

    // Only a resize by the host reaches the stored scale; the fit made at opening never does, nor
    // a size the host sets while the window is still being made: the editor takes that size, but
    // the user has not chosen it.
    if (!shownAtItsSize)
        return;
    uiScale = s;
    solvarkProcessor.platform.setUiScale (s);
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

    if (tavu::formatName (solvarkProcessor) != "CLAP")
        return;

    // The CLAP host's window and the editor must agree on a scale of 1. JUCE on Linux keeps no
    // per-window platform scale to override: the CLAP editor host converts between the host's
    // pixels and editor units itself, so there is nothing further to set here.
}

void SolvarkEditor::setTooltipsShown (bool shown)
{
    tooltipsShown = shown;
    updateTooltipWindow();
}

void SolvarkEditor::updateTooltipWindow()
{
    // The component the framework last saw the mouse over: no question to the window system.
    const auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    const auto wanted = tooltipsShown && under != nullptr && (under == this || isParentOf (under));

    if (wanted && tooltipWindow == nullptr)
    {
        // In the view, so that the tips grow with the editor like everything else it shows.
        tooltipWindow = std::make_unique<juce::TooltipWindow> (&view, 700);
        tooltipWindow->setLookAndFeel (&tooltipLook);
        tooltipWindow->setAlwaysOnTop (true);
    }
    else if (!wanted && tooltipWindow != nullptr)
    {
        tooltipWindow->setLookAndFeel (nullptr);
        tooltipWindow.reset();
    }
}

void SolvarkEditor::openOverlay (std::unique_ptr<juce::Component> content, juce::Point<int> size)
{
    closeOverlay();
    overlay = std::make_unique<tavu::GlassOverlay> (view, std::move (content), size,
                                                    [this]
                                                    {
                                                        closeLater (
                                                            [] (SolvarkEditor& editor)
                                                            {
                                                                editor.closeOverlay();
                                                                if (editor.isShowing())
                                                                    editor.grabKeyboardFocus();
                                                            });
                                                    });
    view.addAndMakeVisible (*overlay);

    // The overlay covers the whole view; its content, scaled down when it is large, keeps a margin.
    const auto placement = overlayPlacement (size);
    overlay->setBounds (placement.bounds);
    overlay->setTransform (juce::AffineTransform::scale (placement.k));
    overlay->toFront (overlay->isShowing());
}

void SolvarkEditor::closeOverlay()
{
    if (overlay != nullptr)
    {
        view.removeChildComponent (overlay.get());
        overlay.reset();
    }
    browser = nullptr;
    settingsWatch.reset();
    aboutCard = nullptr;
    updates.dropAboutReply();
}

void SolvarkEditor::closeLater (std::function<void (SolvarkEditor&)> fn)
{
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<SolvarkEditor> (this), fn = std::move (fn)]
        {
            if (safe != nullptr)
                fn (*safe);
        });
}
