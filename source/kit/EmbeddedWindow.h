#pragma once

#include "kit/ActivationRequests.h"
#include "kit/LateActivations.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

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
    own, or that is another editor's (a host hands the keyboard to a track's editor when the track is
    selected), when the host asked for that window with the time of something the user did before the
    click. A window the user chose since (a click, Alt+Tab, a task bar) comes with no such request, or
    with one of a later time, and keeps the keyboard; such a request ends the take-back at once. Nothing
    here handles a key, so nothing here can send a key round in a circle.

    A busy host may hand a click over after the user has gone on to a window outside the host's window
    that holds the plug-in's (the framework finds one got the keyboard after the click). When the window
    manager activated a window after its answer to the click with no program asking for one first, that
    was the user's choice: the framework gives the keyboard back there once the keys typed into the
    clicked field meanwhile are in. A host's late request keeps the keyboard here, as above. */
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
    /** How long after a click that opened a field the keyboard is kept, however often the host takes it:
        a busy host's late requests for its windows (a main window, a track's plug-in window) come
        further apart and later than a second then. */
    static constexpr std::uint32_t fieldKeepMilliseconds = 3000;

    /** Whether a field the last click opened is still open (the owner sets it; none by default). While it
        is, the keyboard is kept for fieldKeepMilliseconds after the click. */
    std::function<bool()> fieldOpen;

private:
    void mouseDown (const juce::MouseEvent& event) override;
    void timerCallback() override;
    void finish();

    juce::Component& component;
    ActivationRequests requests;
    std::shared_ptr<LateActivations> activations = LateActivations::shared();
    std::uint32_t clickedAt = 0, tookBackAt = 0;
    /** The window the host asked for late, and when that request came; 0: none that still counts. */
    std::uint32_t askedFor = 0, askedAt = 0;
    /** Every editor's watch, so the keyboard is also kept from another editor's window. */
    static inline std::vector<EmbeddedFocus*> all;
};

/** Sends the XEmbed focus request for the component's window to the window it is embedded in. */
void requestEmbedderFocus (juce::Component& component);

/** Whether another window of this process than the framework's own has the X focus (`within` it, when
    given) while the pointer is over the component's window, with no other window stacked over it there:
    the host took the keyboard back without the user's leaving the window. The windows of `others` (other
    editors, which a host hands the keyboard to through their host windows) count as the host's. */
bool hostHoldsTheKeyboard (const juce::Component& component, std::uintptr_t within = 0,
                           const std::vector<juce::Component*>& others = {});

/** Whether the pointer is over the component's window where the user sees it: the window is mapped and no
    other window lies over it there. */
bool isPointerOverWindow (const juce::Component& component);

/** Whether the component's window is mapped on the screen with all its ancestors (the user can see it). */
bool isWindowOnScreen (const juce::Component& component);
} // namespace tavu
