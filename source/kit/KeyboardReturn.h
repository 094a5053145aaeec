#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavu
{
/** Gives the keyboard back to a component whose window a dialog of the framework lay over, once the user
    has answered the dialog.

    The window manager hands the X focus of a closing dialog to the top-level window it belongs to, which
    for a plug-in is the host's window that holds the plug-in's own: a host that does not pass the focus on
    keeps it there, and the next key (Escape for what the dialog lay over) goes to the host. For a moment
    after the dialog has gone, while the focus is nowhere or in that top-level window, the component's
    window takes it back and the component (or the one of its children that had it) gets the keys; a
    window the user chooses meanwhile, or another dialog, keeps it. Deletes itself. */
class KeyboardReturn final : private juce::Timer
{
public:
    /** How long after the dialog closed the keyboard is given back. */
    static constexpr std::uint32_t watchMilliseconds = 600;

    static void start (juce::Component& target);

private:
    explicit KeyboardReturn (juce::Component& target);
    void timerCallback() override;
    /** False once the component is gone or another dialog is open. */
    bool giveBack();

    juce::Component::SafePointer<juce::Component> target;
    const std::uint32_t startedAt;
};
} // namespace tavu
