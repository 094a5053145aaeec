// The window system's own headers and the framework's X11 calls, for this file only.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "kit/EmbeddedWindow.h"

#include <algorithm>
#include <unistd.h>

namespace tavu
{
namespace
{
    constexpr long xembedRequestFocus = 3;

    /** The component's window with the framework's connection to the X server; no window without either. */
    struct XWindow
    {
        ::Window window = 0;
        juce::XWindowSystem* system = nullptr;
        ::Display* display = nullptr;
    };

    XWindow windowOf (const juce::Component& component)
    {
        auto* peer = component.getPeer();
        auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
        auto* display = system != nullptr ? system->getDisplay() : nullptr;
        if (peer == nullptr || display == nullptr)
            return {};
        return {(::Window) peer->getNativeHandle(), system, display};
    }

    /** The window's parent; 0 for a top-level window or one that is gone. */
    ::Window parentOf (::Display* display, ::Window window)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (juce::X11Symbols::getInstance()->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return 0;
        if (children != nullptr)
            juce::X11Symbols::getInstance()->xFree (children);
        return parent == root ? 0 : parent;
    }

    /** The process that made the window or the nearest of its ancestors that says so; 0 when none does. */
    long processOf (::Display* display, ::Window window, ::Atom pidAtom)
    {
        auto* x = juce::X11Symbols::getInstance();
        for (; window != 0; window = parentOf (display, window))
        {
            ::Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            const auto read = x->xGetWindowProperty (display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                                     &count, &after, &data) == Success;
            long pid = 0;
            if (read && data != nullptr && format == 32 && count == 1)
                pid = *reinterpret_cast<long*> (data);
            if (data != nullptr)
                x->xFree (data);
            if (pid != 0)
                return pid;
        }
        return 0;
    }

    bool isWithin (::Display* display, ::Window window, ::Window ancestor)
    {
        for (; window != 0; window = parentOf (display, window))
            if (window == ancestor)
                return true;
        return false;
    }

    /** Whether the pointer is over the mapped window where the user sees it, with no other window
        stacked over it there. */
    bool isPointerOver (::Display* display, ::Window window, const XWindowAttributes& attributes)
    {
        auto* x = juce::X11Symbols::getInstance();
        ::Window root = 0, topLevel = 0;
        int rootX = 0, rootY = 0, atX = 0, atY = 0;
        unsigned int buttons = 0;
        if (x->xQueryPointer (display, attributes.root, &root, &topLevel, &rootX, &rootY, &atX, &atY, &buttons) == 0 ||
            topLevel == 0 || !isWithin (display, window, topLevel))
            return false;
        ::Window child = 0;
        return x->xQueryPointer (display, window, &root, &child, &rootX, &rootY, &atX, &atY, &buttons) != 0 &&
               atX >= 0 && atY >= 0 && atX < attributes.width && atY < attributes.height;
    }

    /** Whether the component's window is mapped with all its ancestors and passes the check. */
    template <typename Check>
    bool isViewableAnd (const juce::Component& component, Check&& check)
    {
        const auto [window, system, display] = windowOf (component);
        if (window == 0)
            return false;

        const juce::XWindowSystemUtilities::ScopedXLock lock;
        XWindowAttributes attributes{};
        return juce::X11Symbols::getInstance()->xGetWindowAttributes (display, window, &attributes) != 0 &&
               attributes.map_state == IsViewable && check (display, window, attributes);
    }

    /** While a press handled late is handled: when the keyboard went to a window outside ours after the
        press by the user's choice, rather than at the host's late request for an earlier click; 0: it
        did not. */
    std::uint32_t wentOnAt (const juce::XWindowSystem& system, LateActivations* activations)
    {
        const auto& press = system.getRefusedPress();
        if (press.time == CurrentTime || activations == nullptr)
            return 0;
        const auto after = activations->whatCameAfter ((std::uint32_t) press.time);
        return after.usersChoice ? juce::jmax<std::uint32_t> (1, after.at) : 0;
    }

    bool isTheFrameworksOwn (::Display* display, ::Window window)
    {
        for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
            if (isWithin (display, window, (::Window) juce::ComponentPeer::getPeer (i)->getNativeHandle()))
                return true;
        return false;
    }
} // namespace

EmbeddedFocus::EmbeddedFocus (juce::Component& componentToWatch) : component (componentToWatch)
{
    component.addMouseListener (this, true);
    all.push_back (this);
}

EmbeddedFocus::~EmbeddedFocus()
{
    all.erase (std::remove (all.begin(), all.end(), this), all.end());
    component.removeMouseListener (this);
}

void EmbeddedFocus::mouseDown (const juce::MouseEvent&)
{
    const auto [window, system, display] = windowOf (component);
    clickedAt = juce::Time::getMillisecondCounter();
    tookBackAt = askedFor = askedAt = 0;

    // A click a busy host handed over late, with the user gone on to another window since: that window
    // gets the keyboard back, and the host is not asked for it.
    const auto wentOn = system != nullptr ? wentOnAt (*system, activations.get()) : 0;
    if (system != nullptr &&
        (system->isHandingFocusBack() || (wentOn != 0 && system->handFocusBackLater (window, (::Time) wentOn))))
    {
        finish();
        return;
    }
    requestEmbedderFocus (component);

    // Without the host's requests to read, no request is known to be late: the keyboard stays where it goes.
    if (window == 0)
        return;
    const auto root = juce::X11Symbols::getInstance()->xDefaultRootWindow (display);
    if (requests.listen ((std::uint32_t) root, (std::uint32_t) system->getAtoms().activeWin))
        startTimer (10);
}

void EmbeddedFocus::finish()
{
    stopTimer();
    requests.stop();
}

void EmbeddedFocus::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounter();
    const auto sinceClick = now - clickedAt;
    const bool keepingForAField = fieldOpen && fieldOpen() && sinceClick <= fieldKeepMilliseconds;
    if ((sinceClick > keepMilliseconds || (tookBackAt != 0 && now - tookBackAt > settleMilliseconds)) &&
        !keepingForAField)
    {
        // The host's late requests come together; a host window chosen after that is the user's choice.
        finish();
        return;
    }
    for (const auto& request : requests.take())
    {
        if (request.byTheUser)
        {
            finish();
            return;
        }
        askedFor = request.window;
        askedAt = juce::jmax<std::uint32_t> (1, now);
    }
    if (askedAt == 0 || now - askedAt > settleMilliseconds)
        return;
    std::vector<juce::Component*> others;
    for (auto* watch : all)
        if (watch != this)
            others.push_back (&watch->component);
    if (hostHoldsTheKeyboard (component, askedFor, others))
        if (auto* peer = component.getPeer())
        {
            peer->grabFocus();
            askedAt = 0;
            if (tookBackAt == 0)
                tookBackAt = juce::jmax<std::uint32_t> (1, now);
        }
}

void requestEmbedderFocus (juce::Component& component)
{
    const auto [window, system, display] = windowOf (component);
    if (window == 0)
        return;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto parent = parentOf (display, window);
    if (parent == 0)
        return;

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = parent;
    event.xclient.message_type = system->getAtoms().XembedMsgType;
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = xembedRequestFocus;
    auto* x = juce::X11Symbols::getInstance();
    x->xSendEvent (display, parent, False, NoEventMask, &event);
    x->xFlush (display);
}

bool hostHoldsTheKeyboard (const juce::Component& component, std::uintptr_t within,
                           const std::vector<juce::Component*>& others)
{
    const auto [window, system, display] = windowOf (component);
    if (window == 0)
        return false;

    // The usual answer, that the keyboard is ours, costs one round trip.
    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    ::Window focused = 0;
    int revert = 0;
    x->xGetInputFocus (display, &focused, &revert);
    if (focused == None || focused == PointerRoot || focused == window)
        return false;

    XWindowAttributes attributes{};
    if (x->xGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return false;

    // The pointer must be over our window where the user sees it: not over a window stacked above it,
    // such as a dialog the host opened for the click.
    if (!isPointerOver (display, window, attributes))
        return false;

    if (isWithin (display, focused, window) || (within != 0 && !isWithin (display, focused, (::Window) within)))
        return false;
    for (auto* other : others)
        if (auto* peer = other->getPeer();
            peer != nullptr && isWithin (display, focused, (::Window) peer->getNativeHandle()))
            return true;
    if (isTheFrameworksOwn (display, focused))
        return false;
    return processOf (display, focused, system->getAtoms().pid) == (long) getpid();
}

bool isWindowOnScreen (const juce::Component& component)
{
    return isViewableAnd (component, [] (::Display*, ::Window, const XWindowAttributes&) { return true; });
}

bool isPointerOverWindow (const juce::Component& component) { return isViewableAnd (component, isPointerOver); }
} // namespace tavu
