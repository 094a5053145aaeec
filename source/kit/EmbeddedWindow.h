#pragma once

#include "kit/ActivationRequests.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavu
{
/** Asks the embedder for the keyboard focus whenever the user clicks a component whose window a host
    embeds in a window of its own, and keeps the keyboard there for a moment after the click.

    A click there first reaches the window manager, which activates the host's top-level window and so
    moves the X focus away from the plug-in's window; the host then hands the focus on to a focus window
    of its own unless the embedded window has asked for it through the XEmbed protocol, which the
    framework never does (a parent window that does not speak XEmbed ignores the request). Which
    component has the focus once the window gets it back is the framework's business: it keeps the one
    the click focused.

    A host may also handle an earlier click into another window of its own late, on a busy main thread,
    and only then ask the window manager to activate that window (a Qt host does so for a click into any
    of its windows that is not its focus window): the keyboard would go back there after the user has
    clicked into the plug-in. So for a moment after a click, while the pointer stays over the plug-in's
    window, the window takes the X focus back from a window of this process that is not the framework's
    own, when the host asked for that window with the time of something the user did before the click.
    A window the user chose since (a click, Alt+Tab, a task bar) comes with no such request, or with one
    of a later time, and keeps the keyboard; such a request ends the take-back at once. Nothing here
    handles a key, so nothing here can send a key round in a circle. */
class EmbeddedFocus final : private juce::MouseListener, private juce::Timer
{
public:
    explicit EmbeddedFocus (juce::Component& componentToWatch);
    ~EmbeddedFocus() override;

    /** How long after a click the keyboard is kept from the host's own windows. */
    static constexpr std::uint32_t keepMilliseconds = 1000;
    /** How long after taking it back the keyboard is still kept: the host's late requests come together.
        Also how long a late request stays a reason to take the keyboard back: the window manager acts on
        it at once or not at all. */
    static constexpr std::uint32_t settleMilliseconds = 250;

private:
    void mouseDown (const juce::MouseEvent& event) override;
    void timerCallback() override;
    void finish();

    juce::Component& component;
    ActivationRequests requests;
    std::uint32_t clickedAt = 0, tookBackAt = 0;
    /** The window the host asked for late, and when that request came; 0: none that still counts. */
    std::uint32_t askedFor = 0, askedAt = 0;
};

/** Sends the XEmbed focus request for the component's window to the window it is embedded in. */
void requestEmbedderFocus (juce::Component& component);

/** Whether another window of this process than the framework's own has the X focus (`within` it, when
    given) while the pointer is over the component's window, with no other window stacked over it there:
    the host took the keyboard back without the user's leaving the window. */
bool hostHoldsTheKeyboard (const juce::Component& component, std::uintptr_t within = 0);

/** Whether the component's window is mapped on the screen with all its ancestors (the user can see it). */
bool isWindowOnScreen (const juce::Component& component);
} // namespace tavu
