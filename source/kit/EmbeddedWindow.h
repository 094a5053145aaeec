#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavu
{
/** Keeps the keyboard focus with a component whose window a host embeds in a window of its own.

    A click there first reaches the window manager, which activates the host's top-level window and
    so moves the X focus away from the plug-in's window; the host then hands the focus on to a focus
    window of its own unless the embedded window has asked for it through the XEmbed protocol. The
    framework never asks, and when the focus comes back after the click has already focused a text
    field, the framework gives it to the component that held it before the click. Either way the
    field the user clicked lost its keys. On each mouse press inside the component this asks the
    embedder for the focus (a parent window that does not speak XEmbed ignores the request), and a
    focus handed back to the component of before the click goes to the one the click focused (the
    clicked one, or one its action opened) again. The framework hands the focus back while it reads
    the window's focus event, and keys queued behind that event are read before any message can move
    the focus on: those keys, reaching the component of before the click, go to the clicked one. */
class EmbeddedFocus final : private juce::MouseListener, private juce::FocusChangeListener, private juce::KeyListener
{
public:
    explicit EmbeddedFocus (juce::Component& componentToWatch);
    ~EmbeddedFocus() override;

    /** Keeps the focus that code inside the component has just given, as a click's: for focus
        given from a pop-up menu's action or another window. */
    void keepCurrentFocus();

    /** To be called from the component's focusOfChildComponentChanged: gives the focus back to what the
        click focused when the framework has just handed it to the component of before the click, so
        that keys already queued behind the window's focus event reach the clicked one. */
    void focusMovedInside();

private:
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void noteFocusFromClick();
    /** The component the framework gives the focus to when the window gets it back. */
    juce::Component* handBackTarget();
    void globalFocusChanged (juce::Component* focused) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void setBeforeClick (juce::Component* before);

    juce::Component& component;
    juce::Component::SafePointer<juce::Component> lastFocused, beforeClick, clicked;
};

/** Sends the XEmbed focus request for the component's window to the window it is embedded in. */
void requestEmbedderFocus (juce::Component& component);

/** Whether the component's window is mapped on the screen with all its ancestors (the user can see it). */
bool isWindowOnScreen (const juce::Component& component);
} // namespace tavu
