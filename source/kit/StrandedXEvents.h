#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavu
{
/** Handles the window events that the framework has read off the X connection but left waiting.

    The framework handles its X events when the connection's socket becomes readable: a host polls
    that socket for the plug-in. But its own calls read events off the socket too, into Xlib's queue,
    without handling them: closing a window waits for the server (the Expose events of the windows it
    uncovered arrive meanwhile), painting collects its completion events, and every question to the
    server reads what came before the answer. Such events then wait until something else arrives
    on the socket, which in a quiet host may be seconds later: the picture of a closed menu or dialog
    stays on the plug-in's window until the mouse moves over it. While this object lives, events left
    waiting are handled within a few frames. Message thread only; a lost connection is left alone. */
class StrandedXEvents final : private juce::Timer
{
public:
    StrandedXEvents();
    ~StrandedXEvents() override;

    /** Handles the events waiting in Xlib's queue, if any; whether there were. */
    static bool dispatch();

private:
    void timerCallback() override;
};
} // namespace tavu
