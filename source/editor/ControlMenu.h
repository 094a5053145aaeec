#pragma once

#include "plugin/SolvarkProcessor.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace solvark::ui
{
/** The right-click menu of one panel control: its header, its value items (choices, Off/On, or the
    default and a typed value), MIDI learn for it, then its help text. Empty when the processor has no
    parameter `paramId`. Learn items and `typeValue` run only while `editor` exists; value items act on
    the parameter itself. */
juce::PopupMenu buildControlMenu (juce::Component& editor, SolvarkProcessor& processor, const juce::String& paramId,
                                  const juce::String& helpText, std::function<void()> typeValue);

/** Whether a menu holds anything but separators. */
bool hasItems (const juce::PopupMenu& menu);

/** The editor's keyboard shortcuts: Ctrl+Z undo, Ctrl+Shift+Z and Ctrl+Y redo, Ctrl+Shift+C copies the
    slot and then calls `copied`. Alt is not looked at. Returns false for every other key, so the host
    gets it. */
bool handleShortcut (const juce::KeyPress& key, solvark::Platform& platform, const std::function<void()>& copied);
} // namespace solvark::ui
