// The window system's own headers and the framework's X11 calls, for this file only.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "kit/LateActivations.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavu
{
std::shared_ptr<LateActivations> LateActivations::shared()
{
    static std::weak_ptr<LateActivations> one;
    if (auto existing = one.lock())
        return existing;

    auto* system = juce::XWindowSystem::getInstance();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return {};
    const auto root = juce::X11Symbols::getInstance()->xDefaultRootWindow (display);
    auto made = std::make_shared<LateActivations> ((std::uint32_t) root, (std::uint32_t) system->getAtoms().activeWin);
    one = made;
    return made;
}

LateActivations::LateActivations (std::uint32_t rootWindow, std::uint32_t activeWindowAtom)
{
    listening = requests.listen (rootWindow, activeWindowAtom, true);
    // Read as it comes, so nothing piles up, and an idle desktop wakes nothing.
    socket = listening ? requests.fileDescriptor() : -1;
    // The event loop may still call a callback it took before this is gone.
    if (socket >= 0)
        juce::LinuxEventLoop::registerFdCallback (socket,
                                                  [this, living = std::weak_ptr<bool> (alive)] (int)
                                                  {
                                                      if (living.lock() != nullptr)
                                                          read();
                                                  });
}

LateActivations::~LateActivations() { stopReading(); }

void LateActivations::stopReading()
{
    if (socket >= 0)
        juce::LinuxEventLoop::unregisterFdCallback (std::exchange (socket, -1));
    listening = false;
}

void LateActivations::read()
{
    for (auto& request : requests.take())
    {
        recent.push_back (request);
        if (recent.size() > kept)
        {
            recent.pop_front();
            forgotSome = true;
        }
    }
    // A broken connection's socket would wake the message thread for ever.
    if (listening && !requests.isListening())
        stopReading();
}

LateActivations::AfterPress LateActivations::whatCameAfter (std::uint32_t press)
{
    if (!listening)
        return {};
    read();

    // From the window manager's last activation before the press on. Its answer to the press comes at
    // once (in steps), unless the window holding ours was active already; what a program asked for
    // before that answer was asked before the press. Then the first later activation is what counts:
    // at a program's request, or by the user's doing (a click, Alt+Tab) when no request came first. A
    // pager asks for the user, and the framework asks as one, so neither counts as a program's request.
    auto from = recent.end();
    while (from != recent.begin() &&
           !(std::prev (from)->activatedAt != 0 && isLaterServerTime (press, std::prev (from)->activatedAt)))
        --from;
    // What led up to the first activation kept may be gone.
    if (from == recent.begin() && forgotSome)
        return {};

    std::uint32_t asked = 0;
    for (auto it = from; it != recent.end(); ++it)
    {
        if (it->activatedAt == 0)
        {
            if (!it->fromAPager)
                asked = it->window;
        }
        else if (it->activatedAt - press <= answerMilliseconds)
            asked = 0;
        else
            return {asked == 0, asked, it->activatedAt};
    }
    return {false, asked};
}
} // namespace tavu
