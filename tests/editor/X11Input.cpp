#include "X11Input.h"

#include "X11Screenshot.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cstdlib>

namespace solvark::testing
{
namespace
{
    Display* dpy (void* d) { return static_cast<Display*> (d); }

    int tolerate (Display*, XErrorEvent*) { return 0; }
} // namespace

X11Input::X11Input()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return;
    auto* d = XOpenDisplay (nullptr);
    if (d == nullptr)
        return;

    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension (d, &event, &error, &major, &minor))
    {
        XCloseDisplay (d);
        return;
    }
    display = d;
    previousHandler = reinterpret_cast<void*> (XSetErrorHandler (tolerate));
}

X11Input::~X11Input()
{
    if (display == nullptr)
        return;
    if (requestor != 0)
        XDestroyWindow (dpy (display), requestor);
    XSetErrorHandler (reinterpret_cast<XErrorHandler> (previousHandler));
    XCloseDisplay (dpy (display));
}

void X11Input::requestActivation (std::uintptr_t window, unsigned long time)
{
    auto* d = dpy (display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = (::Window) window;
    event.xclient.message_type = XInternAtom (d, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1; // from an application
    event.xclient.data.l[1] = (long) time;
    XSendEvent (d, DefaultRootWindow (d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush (d);
}

unsigned long X11Input::ownWindow()
{
    if (requestor == 0)
        requestor = XCreateSimpleWindow (dpy (display), DefaultRootWindow (dpy (display)), 0, 0, 1, 1, 0, 0, 0);
    return requestor;
}

unsigned long X11Input::serverTime()
{
    // A property change of a window of the test's own is stamped with the server's time.
    auto* d = dpy (display);
    ownWindow();
    XSelectInput (d, requestor, PropertyChangeMask);
    const auto property = XInternAtom (d, "SOLVARK_TEST_TIME", False);
    XChangeProperty (d, requestor, property, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event{};
    XWindowEvent (d, requestor, PropertyChangeMask, &event);
    XSelectInput (d, requestor, NoEventMask);
    return event.xproperty.time;
}

void X11Input::altTab()
{
    auto* d = dpy (display);
    const auto alt = XKeysymToKeycode (d, XK_Alt_L), tab = XKeysymToKeycode (d, XK_Tab);
    // Held as a user holds them: the window manager takes the keyboard at Tab and lets it go at Alt.
    for (const auto& [key, down] : {std::pair (alt, True), {tab, True}, {tab, False}, {alt, False}})
    {
        XTestFakeKeyEvent (d, key, down, CurrentTime);
        XSync (d, False);
        juce::Thread::sleep (50);
    }
}

bool X11Input::hasWindowManager() const
{
    if (display == nullptr)
        return false;

    auto* d = dpy (display);
    const auto check = XInternAtom (d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const auto status = XGetWindowProperty (d, DefaultRootWindow (d), check, 0, 1, False, XA_WINDOW, &type, &format,
                                            &count, &after, &data);
    const bool found = status == Success && type == XA_WINDOW && count == 1;
    if (data != nullptr)
        XFree (data);
    return found;
}

void X11Input::moveTo (std::uintptr_t window, juce::Point<int> at)
{
    auto* d = dpy (display);
    int x = at.x, y = at.y;
    ::Window child = 0;
    if (window != 0)
        XTranslateCoordinates (d, (::Window) window, DefaultRootWindow (d), at.x, at.y, &x, &y, &child);
    XTestFakeMotionEvent (d, DefaultScreen (d), x, y, CurrentTime);
    XFlush (d);
}

void X11Input::click (std::uintptr_t window, juce::Point<int> at, int button, bool withControl)
{
    auto* d = dpy (display);
    const auto control = XKeysymToKeycode (d, XK_Control_L);
    moveTo (window, at);
    if (withControl)
        XTestFakeKeyEvent (d, control, True, CurrentTime);
    XTestFakeButtonEvent (d, (unsigned) button, True, CurrentTime);
    XTestFakeButtonEvent (d, (unsigned) button, False, CurrentTime);
    if (withControl)
        XTestFakeKeyEvent (d, control, False, CurrentTime);
    XFlush (d);
}

void X11Input::keyStroke (unsigned long keysym, bool shifted, bool withControl)
{
    auto* d = dpy (display);
    const auto code = XKeysymToKeycode (d, (KeySym) keysym);
    const auto shift = XKeysymToKeycode (d, XK_Shift_L);
    const auto control = XKeysymToKeycode (d, XK_Control_L);
    if (code == 0)
        return;
    if (withControl)
        XTestFakeKeyEvent (d, control, True, CurrentTime);
    if (shifted)
        XTestFakeKeyEvent (d, shift, True, CurrentTime);
    XTestFakeKeyEvent (d, code, True, CurrentTime);
    XTestFakeKeyEvent (d, code, False, CurrentTime);
    if (shifted)
        XTestFakeKeyEvent (d, shift, False, CurrentTime);
    if (withControl)
        XTestFakeKeyEvent (d, control, False, CurrentTime);
    XFlush (d);
}

void X11Input::type (const juce::String& text)
{
    auto* d = dpy (display);
    for (const auto c : text)
    {
        // Printable ASCII characters are their own keysyms; Shift is needed where the key's
        // first level gives another one.
        const auto keysym = (KeySym) c;
        const auto code = XKeysymToKeycode (d, keysym);
        int perCode = 0;
        auto* syms = XGetKeyboardMapping (d, code, 1, &perCode);
        const bool shifted = syms != nullptr && perCode > 0 && syms[0] != keysym;
        if (syms != nullptr)
            XFree (syms);
        keyStroke (keysym, shifted);
        XSync (d, False);
    }
}

void X11Input::key (unsigned long keysym, bool withControl, bool withShift)
{
    keyStroke (keysym, withShift, withControl);
}

std::uintptr_t X11Input::popupMenu() const
{
    auto* d = dpy (display);
    XSync (d, False);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::uintptr_t found = 0;
    int tallest = 40; // taller than a tooltip, wider than a menu's side shadow
    if (XQueryTree (d, DefaultRootWindow (d), &root, &parent, &children, &count) != 0 && children != nullptr)
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes (d, children[i], &attributes) != 0 && attributes.override_redirect &&
                attributes.map_state == IsViewable && attributes.width > 60 && attributes.height > tallest)
            {
                found = children[i];
                tallest = attributes.height;
            }
        }
        XFree (children);
    }
    return found;
}

int X11Input::focusDepthIn (std::uintptr_t window) const
{
    auto* d = dpy (display);
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus (d, &focus, &revert);
    if (focus == None || focus == PointerRoot || window == 0)
        return -1;

    int steps = 0;
    for (auto w = focus; w != 0 && w != DefaultRootWindow (d); ++steps)
    {
        if (w == (::Window) window)
            return steps;
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree (d, w, &root, &parent, &children, &count) == 0)
            return -1;
        if (children != nullptr)
            XFree (children);
        w = parent;
    }
    return -1;
}

// The host's window must be two or more steps above the focus window.
bool X11Input::focusIsEmbeddedIn (std::uintptr_t window) const { return focusDepthIn (window) >= 2; }

bool X11Input::pointerIsFree() const
{
    auto* d = dpy (display);
    if (XGrabPointer (d, DefaultRootWindow (d), False, 0, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) !=
        GrabSuccess)
        return false;
    XUngrabPointer (d, CurrentTime);
    XFlush (d);
    return true;
}

std::uintptr_t X11Input::focusWindow() const
{
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus (dpy (display), &focus, &revert);
    return focus == None || focus == PointerRoot ? 0 : (std::uintptr_t) focus;
}

bool X11Input::focusIsIn (std::uintptr_t window) const { return focusDepthIn (window) >= 0; }

bool X11Input::convertSelection (unsigned long selection, const std::function<void()>& pump)
{
    auto* d = dpy (display);
    ownWindow();
    const auto property = XInternAtom (d, "SOLVARK_TEST_SELECTION", False);
    XDeleteProperty (d, requestor, property);
    XConvertSelection (d, (Atom) selection, XInternAtom (d, "UTF8_STRING", False), property, requestor, CurrentTime);
    XFlush (d);

    const auto end = juce::Time::getMillisecondCounter() + 10000;
    XEvent event{};
    while (XCheckTypedWindowEvent (d, requestor, SelectionNotify, &event) == False)
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        pump();
    }
    return event.xselection.property != None;
}

bool X11Input::syncWithSelectionOwner (const std::function<void()>& pump)
{
    if (XGetSelectionOwner (dpy (display), XA_PRIMARY) == None)
        return true;
    return convertSelection (XA_PRIMARY, pump);
}

std::optional<juce::String> X11Input::copyFocusedText (const std::function<void()>& pump)
{
    auto* d = dpy (display);
    const auto clipboard = XInternAtom (d, "CLIPBOARD", False);
    XSetSelectionOwner (d, clipboard, None, CurrentTime);
    keyStroke (XK_a, false, true);
    keyStroke (XK_c, false, true);

    // The owner of the primary selection reads the keys before this request, on the same connection.
    if (XGetSelectionOwner (d, XA_PRIMARY) != None)
        syncWithSelectionOwner (pump);
    else
        for (const auto end = juce::Time::getMillisecondCounter() + 10000;
             XGetSelectionOwner (d, clipboard) == None && juce::Time::getMillisecondCounter() < end;)
            pump();

    if (XGetSelectionOwner (d, clipboard) == None || !convertSelection (clipboard, pump))
        return std::nullopt;

    const auto property = XInternAtom (d, "SOLVARK_TEST_SELECTION", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    juce::String text;
    if (XGetWindowProperty (d, requestor, property, 0, 1 << 16, True, AnyPropertyType, &type, &format, &count, &after,
                            &data) == Success &&
        data != nullptr)
        text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) count);
    if (data != nullptr)
        XFree (data);
    keyStroke (XK_End, false);
    return text;
}

bool X11Input::isViewable (std::uintptr_t window) const
{
    XWindowAttributes attributes{};
    return window != 0 && XGetWindowAttributes (dpy (display), (::Window) window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

juce::Colour X11Input::pixel (std::uintptr_t window, juce::Point<int> at) const
{
    const auto image = grab (window, {at.x, at.y, 1, 1});
    return image.isValid() ? image.getPixelAt (0, 0) : juce::Colours::black;
}

juce::Image X11Input::grab (std::uintptr_t window, juce::Rectangle<int> area) const
{
    auto* d = dpy (display);
    if (window == 0)
        window = DefaultRootWindow (d);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes (d, (::Window) window, &attributes) == 0 || attributes.map_state != IsViewable)
        return {};
    area = area.getIntersection ({attributes.width, attributes.height});
    return area.isEmpty() ? juce::Image() : grabX11Image (d, window, area);
}

juce::Rectangle<int> X11Input::screenBounds (std::uintptr_t window) const
{
    auto* d = dpy (display);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes (d, (::Window) window, &attributes) == 0)
        return {};
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates (d, (::Window) window, DefaultRootWindow (d), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

std::vector<juce::Rectangle<int>> X11Input::windowsAbove (std::uintptr_t window) const
{
    auto* d = dpy (display);
    XSync (d, False);
    const auto rootWindow = DefaultRootWindow (d);

    // The root's child that holds the window: the window manager's frame, or the window itself.
    auto topLevel = (::Window) window;
    for (;;)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (topLevel == 0 || XQueryTree (d, topLevel, &root, &parent, &children, &count) == 0)
            return {};
        if (children != nullptr)
            XFree (children);
        if (parent == rootWindow)
            break;
        topLevel = parent;
    }

    std::vector<juce::Rectangle<int>> above;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (d, rootWindow, &root, &parent, &children, &count) == 0 || children == nullptr)
        return above;

    // Children come bottom first.
    bool passed = false;
    for (unsigned int i = 0; i < count; ++i)
    {
        if (children[i] == topLevel)
        {
            passed = true;
            continue;
        }
        XWindowAttributes attributes{};
        if (passed && XGetWindowAttributes (d, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
            above.emplace_back (attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
                                attributes.height + 2 * attributes.border_width);
    }
    XFree (children);
    return above;
}
} // namespace solvark::testing
