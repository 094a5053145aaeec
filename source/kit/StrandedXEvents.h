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
    waiting are handled at the window's next frame.

    The look rides on the frames the framework runs for every window of its own anyway: a timer would
    wake an idle process many more times a second, only to find the queue empty. Message thread only;
    a lost connection is left alone. */
class StrandedXEvents final
{
public:
    /** Looks at every frame of the window the component is on. */
    explicit StrandedXEvents (juce::Component& window);

    /** Handles the events waiting in Xlib's queue, if any; whether there were. */
    static bool dispatch();

private:
    juce::VBlankAttachment frames;
};
} // namespace tavu
