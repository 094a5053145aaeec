#include "editor/AboutInformation.h"
#include "editor/ControlMenu.h"
#include "editor/ParamHelp.h"
#include "editor/SolvarkEditor.h"

void SolvarkEditor::wireFeatures()
{
    panel.onControlMenu = [this] (const juce::String& id) { showControlMenu (id); };
    topBar.onMenu = [this] { showMainMenu(); };
    topBar.onBadge = [this] { badgeClicked(); };
    topBar.onSave = [this] { dialogs.savePreset(); };
    topBar.onSaveAs = [this] { dialogs.showSaveAs(); };
    dialogs.refreshBrowser = [this] { refreshBrowser(); };

    updates.onStateChanged = [this]
    {
        refreshTopBar();
        if (aboutCard != nullptr)
            aboutCard->refresh();
    };
    updates.onMessage = [this] (const juce::String& text) { showMessage (text); };
}

solvark::ui::MainMenuActions SolvarkEditor::mainMenuActions()
{
    // The menu runs each of these only while this editor exists.
    solvark::ui::MainMenuActions actions;
    actions.showUpdate = [this] { updates.showUpdateNotice(); };
    actions.copySlot = [this] { copySlotToOther(); };
    actions.loadPresetFile = [this] { dialogs.loadPresetFile(); };
    actions.savePresetFile = [this] { dialogs.savePresetFile(); };
    actions.refreshBrowser = [this] { refreshBrowser(); };
    actions.setTooltipsShown = [this] (bool shown) { setTooltipsShown (shown); };
    actions.chooseUiScale = [this] (float scale)
    {
        setUiScale (scale, false);
        solvarkProcessor.platform.setUiScale (getUiScale());
    };
    actions.checkNow = [this] { updates.checkNow(); };
    actions.copySystemInfo = [this]
    { juce::SystemClipboard::copyTextToClipboard (solvark::ui::systemInfoText (solvarkProcessor)); };
    actions.showAbout = [this] { showAbout(); };
    actions.showMessage = [this] (const juce::String& text) { showMessage (text); };
    return actions;
}

juce::PopupMenu SolvarkEditor::buildMainMenu()
{
    return solvark::ui::buildMainMenu (*this, solvarkProcessor, getUiScale(), mainMenuActions());
}

void SolvarkEditor::showMainMenu()
{
    auto menu = buildMainMenu();
    menu.setLookAndFeel (&menuLook);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&topBar.menuKey()).withMinimumWidth (236));
}

void SolvarkEditor::copySlotToOther()
{
    solvarkProcessor.platform.copySlotToOther();
    topBar.showCopied();
}

void SolvarkEditor::badgeClicked() { updates.badgeClicked (topBar.badgeText()); }

juce::PopupMenu SolvarkEditor::buildControlMenu (const juce::String& paramId)
{
    return solvark::ui::buildControlMenu (*this, solvarkProcessor, paramId, solvark::ui::paramHelp (paramId),
                                          [this, paramId] { panel.showValueEditor (paramId); });
}

void SolvarkEditor::showControlMenu (const juce::String& paramId)
{
    auto menu = buildControlMenu (paramId);
    if (!solvark::ui::hasItems (menu))
        return;

    menu.setLookAndFeel (&menuLook);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&panel).withTargetScreenArea (
        juce::Rectangle<int>{}.withPosition (juce::Desktop::getMousePosition())));
}

void SolvarkEditor::focusGained (FocusChangeType cause)
{
    // Only a window getting the keyboard back focuses the editor directly; a click here is the user's
    // choice of what takes the keys.
    if (cause == focusChangedDirectly)
        panel.resumeValueEntry();
}

bool SolvarkEditor::keyPressed (const juce::KeyPress& key)
{
    return solvark::ui::handleShortcut (key, solvarkProcessor.platform, [this] { topBar.showCopied(); });
}

void SolvarkEditor::showAbout()
{
    if (aboutCard != nullptr)
        return;

    auto info = solvark::ui::aboutInfo();
    info.checkForUpdates = [safe = juce::Component::SafePointer<SolvarkEditor> (this)] (auto reply)
    {
        if (safe != nullptr)
            safe->updates.checkFromAbout (std::move (reply));
    };

    auto card = std::make_unique<tavu::AboutCard> (std::move (info));
    auto* shown = card.get();
    openOverlay (std::move (card), {960, 420});
    aboutCard = shown;
}

void SolvarkEditor::showMessage (const juce::String& text) { dialogs.showMessage (text); }
