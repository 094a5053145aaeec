// The window system's own headers and the framework's X11 calls, for this file only.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "kit/EmbeddedWindow.h"

namespace tavu
{
namespace
{
    constexpr long xembedRequestFocus = 3;

    ::Window windowOf (const juce::Component& component)
    {
        auto* peer = component.getPeer();
        return peer != nullptr ? (::Window) peer->getNativeHandle() : 0;
    }
} // namespace

EmbeddedFocus::EmbeddedFocus (juce::Component& componentToWatch) : component (componentToWatch)
{
    component.addMouseListener (this, true);
}

EmbeddedFocus::~EmbeddedFocus() { component.removeMouseListener (this); }

void EmbeddedFocus::mouseDown (const juce::MouseEvent&) { requestEmbedderFocus (component); }

void requestEmbedderFocus (juce::Component& component)
{
    const auto window = windowOf (component);
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (window == 0 || display == nullptr)
        return;

    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (x->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return;
    if (children != nullptr)
        x->xFree (children);
    if (parent == 0 || parent == root)
        return;

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = parent;
    event.xclient.message_type = system->getAtoms().XembedMsgType;
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = xembedRequestFocus;
    x->xSendEvent (display, parent, False, NoEventMask, &event);
    x->xFlush (display);
}

bool isWindowOnScreen (const juce::Component& component)
{
    const auto window = windowOf (component);
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;
    if (window == 0 || display == nullptr)
        return false;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    XWindowAttributes attributes{};
    return juce::X11Symbols::getInstance()->xGetWindowAttributes (display, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
}
} // namespace tavu
