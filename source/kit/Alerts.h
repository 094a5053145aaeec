#pragma once

#include "services/UpdateChecker.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace tavu
{
/** A new alert window with no icon, centred on `associated` (may be null), as large as it appears on the
    screen (for a component in a glass overlay, as what the overlay covers) and drawn with `look` (may be
    null). The caller adds buttons and shows it. */
juce::AlertWindow* createAlert (juce::Component* associated, juce::LookAndFeel* look, const juce::String& title,
                                const juce::String& message);

/** A message box with one "OK" (Return and Escape). Returns at once; the box deletes itself when dismissed.
    onDismissed, when given, runs after the user closes it. Every dialog here closes by itself, calling
    nothing, when `associated` is deleted while it is open. */
void showMessage (juce::Component* associated, juce::LookAndFeel* look, const juce::String& title,
                  const juce::String& message, std::function<void()> onDismissed = {});

/** okText (Return) and cancelText (Escape). Returns at once; onOk runs only when the user accepts, and never
    once `associated` has been deleted. */
void confirm (juce::Component* associated, juce::LookAndFeel* look, const juce::String& title,
              const juce::String& message, const juce::String& okText, const juce::String& cancelText,
              std::function<void()> onOk);

/** Closes every alert of `associated` that is still open, answering none of them, and lets go of its look at
    once: an owner calls it before the look it gave its alerts is destroyed. */
void closeAlerts (juce::Component& associated);

/** The update notice: "DOWNLOAD" (Return, only for a usable https link) and "LATER" (Escape). The link opens
    only when the user accepts and `associated`, if given, still exists. */
void showUpdateAvailable (juce::Component* associated, juce::LookAndFeel* look, const tavu::online::UpdateInfo& info);
} // namespace tavu
