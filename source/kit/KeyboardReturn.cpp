// The window system's own headers and the framework's X11 calls, for this file only.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "kit/KeyboardReturn.h"

namespace tavu
{
namespace
{
    /** Whether the X focus is nowhere, or in the window that holds the component's window and not in
        the component's window itself. */
    bool focusLeftForTheHoldingWindow (juce::ComponentPeer& peer)
    {
        auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
        auto* display = system != nullptr ? system->getDisplay() : nullptr;
        if (display == nullptr || peer.isFocused())
            return false;

        ::Window focused = 0;
        int revert = 0;
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            juce::X11Symbols::getInstance()->xGetInputFocus (display, &focused, &revert);
        }
        return focused == None || focused == PointerRoot ||
               system->isFocusInTopLevelWindowOf ((::Window) peer.getNativeHandle());
    }
} // namespace

void KeyboardReturn::start (juce::Component& target)
{
    // Owned by its timer: it deletes itself when done.
    auto* watch = new KeyboardReturn (target);
    if (!watch->giveBack())
        delete watch;
}

KeyboardReturn::KeyboardReturn (juce::Component& component)
    : target (&component), startedAt (juce::Time::getMillisecondCounter())
{
    startTimer (10);
}

void KeyboardReturn::timerCallback()
{
    if (!giveBack() || juce::Time::getMillisecondCounter() - startedAt > watchMilliseconds)
        delete this;
}

bool KeyboardReturn::giveBack()
{
    // Another dialog (one the answer opened) has the keys now.
    if (target == nullptr || !target->isShowing() || juce::Component::getCurrentlyModalComponent() != nullptr)
        return false;
    auto* peer = target->getPeer();
    if (peer == nullptr)
        return false;

    // The window manager moves the focus a few times as the dialog goes: only where it lands in the
    // window that holds ours is it taken; a window the user chooses meanwhile keeps it.
    if (focusLeftForTheHoldingWindow (*peer))
        peer->grabFocus();
    if (peer->isFocused() && !target->hasKeyboardFocus (true))
        target->grabKeyboardFocus();
    return true;
}
} // namespace tavu
