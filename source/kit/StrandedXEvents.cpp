// The window system's own headers and the framework's X11 calls, for this file only.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "kit/StrandedXEvents.h"

#include <algorithm>
#include <juce_events/native/juce_EventLoopInternal_linux.h>

namespace tavu
{
StrandedXEvents::StrandedXEvents (juce::Component& window) : frames (&window, [] { dispatch(); }) {}

bool StrandedXEvents::dispatch()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (display == nullptr)
        return false;

    auto* x = juce::X11Symbols::getInstance();
    const auto fd = x->xConnectionNumber (display);

    // The framework's own reader of the connection, which handles everything queued. It is gone once
    // the connection is lost, and then nothing here touches the connection.
    const auto registered = juce::LinuxEventLoopInternal::getRegisteredFds();
    if (std::find (registered.begin(), registered.end(), fd) == registered.end())
        return false;

    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        // Only what is already queued: no request, no read.
        if (x->xEventsQueued (display, QueuedAlready) <= 0)
            return false;
    }

    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
    return true;
}
} // namespace tavu
