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
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

EmbeddedFocus::~EmbeddedFocus()
{
    setBeforeClick (nullptr);
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    component.removeMouseListener (this);
}

void EmbeddedFocus::mouseDown (const juce::MouseEvent&)
{
    requestEmbedderFocus (component);
    clicked = nullptr; // a new click: what it focuses is the focus to keep from now on
    noteFocusFromClick();
}

void EmbeddedFocus::mouseUp (const juce::MouseEvent&) { noteFocusFromClick(); }

void EmbeddedFocus::keepCurrentFocus()
{
    clicked = nullptr;
    noteFocusFromClick();
}

void EmbeddedFocus::focusMovedInside()
{
    auto* now = juce::Component::getCurrentlyFocusedComponent();
    if (clicked == nullptr || beforeClick == nullptr || now != beforeClick.getComponent() ||
        now == clicked.getComponent() || !clicked->isShowing())
        return;
    clicked->grabKeyboardFocus();
}

void EmbeddedFocus::noteFocusFromClick()
{
    // The framework reports focus changes later, so the last report is the focus of before the click.
    auto* now = juce::Component::getCurrentlyFocusedComponent();
    if (now == nullptr || now == lastFocused.getComponent() || !component.isParentOf (now))
        return;
    if (clicked == nullptr)
        setBeforeClick (lastFocused != nullptr ? lastFocused.getComponent() : handBackTarget());
    clicked = now;
}

juce::Component* EmbeddedFocus::handBackTarget()
{
    // While the window has no keyboard focus (a pop-up menu took it), the framework will hand the
    // component it last had back when the window gets the focus again; with none, the focus falls to
    // the watched component itself.
    if (auto* peer = component.getPeer())
        if (auto* last = peer->getLastFocusedSubcomponent(); component.isParentOf (last))
            return last;
    return &component;
}

void EmbeddedFocus::globalFocusChanged (juce::Component* focused)
{
    lastFocused = focused;
    if (clicked == nullptr || focused == clicked.getComponent())
        return; // the click's own focus

    if (beforeClick != nullptr && focused == beforeClick.getComponent())
    {
        juce::MessageManager::callAsync (
            [target = clicked]
            {
                if (target != nullptr && target->isShowing())
                    target->grabKeyboardFocus();
            });
    }
    clicked = nullptr;
    setBeforeClick (nullptr);
}

void EmbeddedFocus::setBeforeClick (juce::Component* before)
{
    if (before == beforeClick.getComponent())
        return;
    if (beforeClick != nullptr)
        beforeClick->removeKeyListener (this);
    beforeClick = before;
    if (before != nullptr)
        before->addKeyListener (this);
}

bool EmbeddedFocus::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    auto* target = clicked.getComponent();
    auto* stale = beforeClick.getComponent();
    if (target == nullptr || stale == nullptr || !stale->hasKeyboardFocus (false) || !target->isShowing())
        return false;

    target->grabKeyboardFocus();
    auto* peer = target->getPeer();
    return target->hasKeyboardFocus (true) && peer != nullptr && peer->handleKeyPress (key);
}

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
