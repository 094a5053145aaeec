#include "kit/GlassOverlay.h"

#include "kit/Backdrop.h"
#include "kit/Glass.h"
#include "kit/Palette.h"

namespace tavu
{
GlassOverlay::GlassOverlay (juce::Component& parent, std::unique_ptr<juce::Component> contentToOwn,
                            juce::Point<int> contentBoxSize, std::function<void()> onCloseRequested)
    : content (std::move (contentToOwn)), contentSize (contentBoxSize), onClose (std::move (onCloseRequested))
{
    backdrop = makeGlassBackdrop (parent);

    if (content != nullptr)
        addAndMakeVisible (*content);

    addAndMakeVisible (closeButton);
    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    closeButton.setTooltip ("Close");
    setWantsKeyboardFocus (true);
}

juce::Component& GlassOverlay::popupSizeSource (juce::Component& component)
{
    auto* overlay = component.findParentComponentOfClass<GlassOverlay>();
    if (overlay == nullptr || overlay->getParentComponent() == nullptr)
        return component;
    return popupSizeSource (*overlay->getParentComponent());
}

void GlassOverlay::mouseDown (const juce::MouseEvent& event)
{
    if (!box.contains (event.getPosition()) && onClose)
        onClose();
}

void GlassOverlay::paint (juce::Graphics& g)
{
    g.fillAll (palette::black (0x59));

    juce::Path path;
    path.addRoundedRectangle (box.toFloat(), 16.0f);
    juce::DropShadow (palette::black (0x73), 30, {0, 8}).drawForPath (g, path);

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    if (backdrop.isValid())
    {
        g.setFillType (juce::FillType (
            backdrop, juce::AffineTransform::scale ((float) getWidth() / (float) backdrop.getWidth(),
                                                    (float) getHeight() / (float) backdrop.getHeight())));
        g.fillPath (path);
    }

    g.setColour (palette::withAlphaByte (palette::background, 0xdb));
    g.fillPath (path);

    g.setGradientFill (juce::ColourGradient (palette::white (0x0f), 0.0f, (float) box.getY(), palette::white (0x00),
                                             0.0f, (float) box.getBottom(), false));
    g.fillPath (path);

    g.setColour (palette::white (0x24));
    g.drawRoundedRectangle ((float) box.getX() + 0.5f, (float) box.getY() + 0.5f,
                            juce::jmax (0.0f, (float) box.getWidth() - 1.0f),
                            juce::jmax (0.0f, (float) box.getHeight() - 1.0f), 16.0f, 1.0f);
}

bool GlassOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto modifiers =
        juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier;

    if (key.getKeyCode() == juce::KeyPress::escapeKey && !key.getModifiers().testFlags (modifiers) && onClose)
    {
        onClose();
        return true;
    }

    return false;
}

void GlassOverlay::resized()
{
    box = {getWidth() / 2 - contentSize.x / 2, getHeight() / 2 - contentSize.y / 2, contentSize.x, contentSize.y};

    if (content != nullptr)
        content->setBounds (box);

    closeButton.setBounds (box.getRight() - 42, box.getY() + 14, 28, 28);
}

GlassOverlay::CloseButton::CloseButton() : juce::Button ("close") {}

void GlassOverlay::CloseButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                             bool shouldDrawButtonAsDown)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> e (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f));

    g.setColour (whiteAlpha (shouldDrawButtonAsHighlighted ? 0.16f : 0.10f));
    g.fillEllipse (e);
    g.setColour (palette::white (0x33));
    g.drawEllipse (e, 1.0f);

    const auto d = shouldDrawButtonAsDown ? 0.5f : 0.0f;
    const juce::Rectangle<float> cross (10.0f, 10.0f + d, juce::jmax (0.0f, w - 1.0f - 19.0f),
                                        juce::jmax (0.0f, h - 1.0f - 19.0f));
    g.setColour (palette::text);
    g.drawLine ({cross.getTopLeft(), cross.getBottomRight()}, 1.6f);
    g.drawLine ({cross.getTopRight(), cross.getBottomLeft()}, 1.6f);
}
} // namespace tavu
