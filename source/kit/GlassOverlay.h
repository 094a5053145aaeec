#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace tavu
{
/** Lays a dimmed, blurred copy of its parent behind one content component in a rounded glass box.
    The backdrop is taken once, at construction, before the owner adds the overlay to the parent.
    onClose runs from inside the overlay's own handlers: the owner must delete the overlay later,
    never inside that call. */
class GlassOverlay : public juce::Component
{
public:
    GlassOverlay (juce::Component& parent, std::unique_ptr<juce::Component> contentToOwn,
                  juce::Point<int> contentBoxSize, std::function<void()> onCloseRequested);

    /** The component whose size on the screen the menus and dialogs of `component` take: the component
        itself, or, for one shown in an overlay, the component the overlay lies on. An overlay shrinks its
        content to fit; pop-ups keep the size of everything else the user sees. */
    static juce::Component& popupSizeSource (juce::Component& component);

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    /** The round close key at the box's top right. */
    class CloseButton : public juce::Button
    {
    public:
        CloseButton();
        void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    };

    juce::Image backdrop;
    std::unique_ptr<juce::Component> content;
    juce::Point<int> contentSize;
    juce::Rectangle<int> box;
    CloseButton closeButton;
    std::function<void()> onClose;
};
} // namespace tavu
