#pragma once

#include "plugin/SolvarkProcessor.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace solvark::ui
{
/** What the main menu asks of the editor that opened it. Every action runs only while that editor
    still exists; an unset action makes its row do nothing. */
struct MainMenuActions
{
    std::function<void()> showUpdate;     // the update notice for the known update
    std::function<void()> copySlot;       // copy the slot to the other, then show "COPIED"
    std::function<void()> loadPresetFile; // the import dialog
    std::function<void()> savePresetFile; // the export dialog
    std::function<void()> refreshBrowser; // an open preset browser, after "Show hidden presets"
    std::function<void (bool)> setTooltipsShown;
    std::function<void (float)> chooseUiScale; // resize the editor and store the new scale
    std::function<void()> checkNow;
    std::function<void()> copySystemInfo;
    std::function<void()> showAbout;
    std::function<void (const juce::String&)> showMessage; // the editor's message box
};

/** The main menu, built from the current state: update row, presets and files, window size and
    tooltips, sidechain and oversampling, MIDI learn, updates, support and About. `editor` is the
    component whose lifetime guards the actions. */
juce::PopupMenu buildMainMenu (juce::Component& editor, SolvarkProcessor& processor, float uiScale,
                               const MainMenuActions& actions);

/** The "MIDI learn" sub-menu of the main menu. */
juce::PopupMenu buildMidiMenu (juce::Component& editor, SolvarkProcessor& processor);

/** The five window sizes of the "UI size" sub-menu. */
inline constexpr float uiSizes[] = {0.75f, 1.0f, 1.25f, 1.5f, 2.0f};

/** A scale as the menu writes it: "125 %". */
juce::String scaleText (float scale);
} // namespace solvark::ui
