#pragma once

namespace solvark
{
/** The X11 connection our editors draw through: JUCE's own display. Our code opens it only as an
    editor is made; JUCE's VST3 wrapper opens it itself as its message thread starts, and only then
    does a named display count (see NoGuessedDisplay.cpp).

    A plug-in must not end its host. JUCE would connect to ":0.0" when DISPLAY is unset, and
    Xlib's default I/O error handling calls exit() when the server goes away (a remote session
    ends, a render job's virtual display is stopped). So no display is guessed, and once JUCE's
    connection exists it gets a per-display exit handler (Xlib 1.7+) with a process-wide I/O
    error handler that lets it return for this display only, other connections keep whatever
    handling the host chose. A lost connection is abandoned: from then on JUCE acts as without X,
    so no request goes out on it again (its windows go quiet and are deleted without one, its
    shutdown leaves the connection alone), audio goes on and no further editor opens.

    `connect` runs where windows are made; the others on any thread. */
class DisplayConnection
{
public:
    /** Whether an editor may be offered: DISPLAY names a server and no connection to it was lost.
        Opens nothing. */
    static bool mayShowEditor();

    /** Whether the connection was lost: an open editor's window is gone for good. */
    static bool wasLost();

    /** Opens JUCE's connection if need be, before an editor is made; whether the server answers.
        Message thread, or with the message manager locked (as the VST3 wrapper makes its view). */
    static bool connect();

    /** Hands a connection the framework opened on its own (JUCE's VST3 wrapper does as the module's
        message thread starts, before any instance exists) the same loss handling, from the message thread
        shortly after; for each new instance. Opens nothing. */
    static void watchOpened();

    /** What the framework's code in our modules reads as DISPLAY when none is named (see
        NoGuessedDisplay.cpp): a name Xlib cannot parse, so nothing is dialled. */
    static constexpr const char* unnamed = "unnamed";
};
} // namespace solvark
