#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tavu
{
/** Asks the embedder for the keyboard focus whenever the user clicks a component whose window a host
    embeds in a window of its own.

    A click there first reaches the window manager, which activates the host's top-level window and so
    moves the X focus away from the plug-in's window; the host then hands the focus on to a focus window
    of its own unless the embedded window has asked for it through the XEmbed protocol, which the
    framework never does (a parent window that does not speak XEmbed ignores the request). Which
    component has the focus once the window gets it back is the framework's business: it keeps the one
    the click focused. Nothing here moves the focus or handles a key, so nothing here can undo a focus
    the user chose or send a key round in a circle. */
class EmbeddedFocus final : private juce::MouseListener
{
public:
    explicit EmbeddedFocus (juce::Component& componentToWatch);
    ~EmbeddedFocus() override;

private:
    void mouseDown (const juce::MouseEvent& event) override;

    juce::Component& component;
};

/** Sends the XEmbed focus request for the component's window to the window it is embedded in. */
void requestEmbedderFocus (juce::Component& component);

/** Whether the component's window is mapped on the screen with all its ancestors (the user can see it). */
bool isWindowOnScreen (const juce::Component& component);
} // namespace tavu
