// The window system's own headers and the framework's X11 calls, for this file only.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "kit/LateActivations.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavu
{
namespace
{
    /** Whether X server time a comes before b (the 32-bit millisecond count wraps). */
    bool isEarlier (std::uint32_t a, std::uint32_t b) { return (std::int32_t) (a - b) < 0; }
} // namespace

std::shared_ptr<LateActivations> LateActivations::shared()
{
    static std::weak_ptr<LateActivations> one;
    if (auto existing = one.lock())
        return existing;

    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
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
    // Read now and then, so what comes while nothing asks does not pile up.
    if (listening)
        startTimer (250);
}

LateActivations::~LateActivations() = default;

void LateActivations::timerCallback() { read(); }

void LateActivations::read()
{
    for (auto& request : requests.take())
    {
        recent.push_back (request);
        if (recent.size() > kept)
            recent.pop_front();
    }
}

std::uint32_t LateActivations::askedForLateAfter (std::uint32_t press)
{
    if (!listening)
        return 0;
    read();

    // The window manager's first activation at or after the press answered it, with any more it made at
    // once (it sets the active window in steps); what the server's pager-like requests without a time
    // ask (the framework's own) changes nothing.
    auto it = recent.begin();
    while (it != recent.end() && (it->activatedAt == 0 || isEarlier (it->activatedAt, press)))
        ++it;
    if (it == recent.end())
        return 0;
    const auto answered = it->activatedAt;
    for (; it != recent.end(); ++it)
    {
        if (it->activatedAt != 0)
        {
            if (it->activatedAt - answered > sameChangeMilliseconds)
                return 0; // the user's choice came first
            continue;
        }
        // Whatever its time: a toolkit stamps it with the last input it read, which may be newer than the
        // click it answers. A click of the user's since would have been answered first.
        if (!it->fromAPager)
            return it->window;
    }
    return 0;
}
} // namespace tavu
