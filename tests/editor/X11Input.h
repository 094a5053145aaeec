#pragma once

#include <cstdint>
#include <functional>
#include <juce_graphics/juce_graphics.h>
#include <optional>
#include <string>
#include <vector>

namespace solvark::testing
{
/** Mouse and keyboard input as a user makes it: XTest events through the X server, on a
    connection of the test's own, so the window manager and each window's focus handling see it.
    While it exists, X errors do not end the process, as in any host: a plug-in's window may go
    before the host's last message to it. */
class X11Input
{
public:
    X11Input();
    ~X11Input();

    bool isOpen() const { return display != nullptr; }
    /** Whether a window manager that follows the freedesktop hints runs on the display. */
    bool hasWindowManager() const;

    /** Presses and releases a mouse button at a point of a window (in that window's pixels; window 0:
        the screen's), with Control held if asked. */
    void click (std::uintptr_t window, juce::Point<int> at, int button = 1, bool withControl = false);
    void moveTo (std::uintptr_t window, juce::Point<int> at);
    /** Types printable ASCII text, with Shift where a character needs it. */
    void type (const juce::String& text);
    /** Presses and releases one key, named by its keysym (X11/keysymdef.h). */
    void key (unsigned long keysym, bool withControl = false, bool withShift = false);
    /** Asks the window manager to activate a top-level window, as a program does for one of its own
        (_NET_ACTIVE_WINDOW from an application), for input of a given X server time (0: none given). */
    void requestActivation (std::uintptr_t window, unsigned long time = 0);
    /** The X server's time now, as the input events it sends from now on are stamped. */
    unsigned long serverTime();
    /** Alt+Tab: the window manager brings the window focused before the current one forward. */
    void altTab();

    /** The tallest mapped override-redirect window on the screen, if taller than a tooltip: the
        open pop-up menu. 0 without one. */
    std::uintptr_t popupMenu() const;
    /** Whether the X input focus is on a window embedded in a window's child (as a plug-in's window
        is in its host's), so keys go there rather than to the host's own windows. */
    bool focusIsEmbeddedIn (std::uintptr_t window) const;
    /** Whether no client holds the pointer: a window manager that takes a click to activate a window
        holds it until it has passed the click on, so keys sent before then overtake the click. */
    bool pointerIsFree() const;
    /** Waits until the owner of the primary selection (a program that has copied text) has read every
        event the X server sent it before now: its answer to a request for the selection comes after
        them. True at once when no program owns it. */
    bool syncWithSelectionOwner (const std::function<void()>& pump);
    /** The window with the X input focus; 0 when none has it. */
    std::uintptr_t focusWindow() const;
    /** Whether the X input focus is on a window or one of its descendants. */
    bool focusIsIn (std::uintptr_t window) const;
    /** Copies the text of the field that has the keyboard focus as a user does (Control+A, Control+C)
        and puts the caret back at its end (End); nothing when no field took the keys (an empty field
        copies nothing either). `pump` runs the program's event loop a little. Once a program owns the
        primary selection (any copy makes it so), a request for it answers after the keys are handled,
        so "nothing copied" is known without waiting for time to pass. */
    std::optional<juce::String> copyFocusedText (const std::function<void()>& pump);
    /** Whether a window is mapped with all its ancestors. */
    bool isViewable (std::uintptr_t window) const;
    /** The colour the screen shows at a point of a window, black outside it. */
    juce::Colour pixel (std::uintptr_t window, juce::Point<int> at) const;
    /** What the screen shows in an area of a window (window 0: the screen). */
    juce::Image grab (std::uintptr_t window, juce::Rectangle<int> area) const;
    /** A window's rectangle on the screen. */
    juce::Rectangle<int> screenBounds (std::uintptr_t window) const;
    /** The screen rectangles of the mapped windows that lie above a window's top-level window (menus,
        dialogs, message boxes), topmost last. */
    std::vector<juce::Rectangle<int>> windowsAbove (std::uintptr_t window) const;

private:
    void keyStroke (unsigned long keysym, bool shifted, bool withControl = false);
    /** How many steps up from the focus window a window is; -1 when it is not above it. */
    int focusDepthIn (std::uintptr_t window) const;

    /** A window of the test's own, never shown, for answers the server gives in a window's property. */
    unsigned long ownWindow();
    /** Converts a selection into a property of a window of the test's own; false without an answer. */
    bool convertSelection (unsigned long selection, const std::function<void()>& pump);

    void* display = nullptr;
    unsigned long requestor = 0;
    void* previousHandler = nullptr;
};
} // namespace solvark::testing
