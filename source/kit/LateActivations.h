#pragma once

#include "kit/ActivationRequests.h"

#include <deque>
#include <juce_events/juce_events.h>
#include <memory>

namespace tavu
{
/** The window manager's recent changes of the active window and the requests that came before them, kept
    for the whole process while an editor is open.

    A busy host hands a click into the plug-in over late, after it has handled its own earlier input: by
    then it may have asked the window manager, late, to activate one of its windows for an earlier click.
    Listening from the late click on would miss that request; this has listened all along. One connection
    to the X server for all editors. Message thread. */
class LateActivations final : private juce::Timer
{
public:
    /** The process's one, made while any is held; none without an X display. */
    static std::shared_ptr<LateActivations> shared();
    /** Listens on the display named by DISPLAY; `activeWindowAtom` is its _NET_ACTIVE_WINDOW. */
    LateActivations (std::uint32_t rootWindow, std::uint32_t activeWindowAtom);
    ~LateActivations() override;

    /** The window a program asked the window manager to activate as the first thing after the window
        manager answered the press at server time `press`, before it activated anything else: a click
        the program handled late rather than a choice the user made since, which the window manager
        answers at once. 0 when there was none, or when this could not listen. */
    std::uint32_t askedForLateAfter (std::uint32_t press);

    bool isListening() const { return listening; }

private:
    void timerCallback() override;
    void read();

    /** Enough for what a user does while a host is busy for seconds. */
    static constexpr size_t kept = 64;
    /** How far apart the window manager's steps of one change of the active window may be. */
    static constexpr std::uint32_t sameChangeMilliseconds = 20;

    ActivationRequests requests;
    bool listening = false;
    std::deque<ActivationRequests::Request> recent;
};
} // namespace tavu
