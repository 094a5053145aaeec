#pragma once

#include "kit/ActivationRequests.h"

#include <deque>
#include <memory>

namespace tavu
{
/** The window manager's recent changes of the active window and the requests that came before them, kept
    for the whole process while an editor is open.

    A busy host hands a click into the plug-in over late, after it has handled its own earlier input: by
    then it may have asked the window manager, late, to activate one of its windows for an earlier click.
    Listening from the late click on would miss that request; this has listened all along. One connection
    to the X server for all editors, read on the message thread as its events come. */
class LateActivations final
{
public:
    /** The process's one, made while any is held; none without an X display. */
    static std::shared_ptr<LateActivations> shared();
    /** Listens on the display named by DISPLAY; `activeWindowAtom` is its _NET_ACTIVE_WINDOW. */
    LateActivations (std::uint32_t rootWindow, std::uint32_t activeWindowAtom);
    ~LateActivations();
    LateActivations (const LateActivations&) = delete;
    LateActivations& operator= (const LateActivations&) = delete;

    /** What made the window manager activate a window after the press at server time `press`, besides
        its answer to the press. */
    struct AfterPress
    {
        /** The user: a window activated with no program's request before it. */
        bool usersChoice = false;
        /** A program's request (a click it handled late): the window it asked for; 0: none. */
        std::uint32_t asked = 0;
        /** The server time of that activation. */
        std::uint32_t at = 0;
    };
    AfterPress whatCameAfter (std::uint32_t press);

    bool isListening() const { return listening; }

private:
    void read();
    void stopReading();

    /** Enough for what a user does while a host is busy for seconds. */
    static constexpr size_t kept = 256;
    /** How soon after a press the window manager's answer to it comes, on a loaded machine too: sooner
        than a user clicks into another window. */
    static constexpr std::uint32_t answerMilliseconds = 250;

    ActivationRequests requests;
    bool listening = false;
    int socket = -1;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
    bool forgotSome = false;
    std::deque<ActivationRequests::Request> recent;
};
} // namespace tavu
