#pragma once

#include "services/UpdateChecker.h"

#include <functional>

namespace tavu::online
{
/** One per open editor: turns each finished update check into at most one
    editor callback and remembers whether the user asked for the check.
    Message thread only. */
class EditorLink : public juce::ChangeListener
{
public:
    EditorLink();
    ~EditorLink() override;

    /** Starts the automatic check if this is the module's first editor. */
    void attach();

    /** The user's "Check now". */
    void checkNow();

    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    static juce::String statusText (int state);

    std::function<void()> stateChanged;
    std::function<void (const UpdateInfo&)> showUpdate;
    std::function<void (const juce::String&)> statusMessage;

    bool manualCheck = false;
};

/** The body of the update notice. */
juce::String updateText (const UpdateInfo& info);

/** "Update available". */
juce::String updateTitle();

/** " · " */
juce::String noteSeparator();
} // namespace tavu::online
