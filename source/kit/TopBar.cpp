#include "kit/TopBar.h"

#include "kit/Drawing.h"
#include "kit/Fonts.h"
#include "kit/MakerMonogram.h"
#include "kit/Palette.h"

#include <limits>

namespace tavu
{
namespace
{
    const juce::String dot (juce::CharPointer_UTF8 (" \xc2\xb7 "));
    const juce::String presetsText ("Click the name for the list; the arrows step through.");

    juce::String tip (const juce::String& title, const juce::String& text) { return title + dot + text; }

    /** Red, green and blue scaled and truncated, alpha kept. */
    juce::Colour scaled (juce::Colour c, float factor)
    {
        return juce::Colour ((juce::uint8) (c.getRed() * factor), (juce::uint8) (c.getGreen() * factor),
                             (juce::uint8) (c.getBlue() * factor), c.getAlpha());
    }

    bool inside (juce::Rectangle<float> r, juce::Point<float> p)
    {
        return p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() && p.y < r.getBottom();
    }

    juce::Font badgeFont() { return font (condensedBold, 10.0f, 0.12f); }
} // namespace

TopBar::TopBar (juce::String productName) : product (std::move (productName))
{
    prevKey.glyph = "\xe2\x80\xb9";
    prevKey.glyphSize = 17.0f;
    nextKey.glyph = "\xe2\x80\xba";
    nextKey.glyphSize = 17.0f;
    defaultKey.glyph = "\xe2\x9f\xb2";
    defaultKey.glyphSize = 14.0f;
    undoKey.glyph = "\xe2\x86\xb6";
    redoKey.glyph = "\xe2\x86\xb7";
    redoKey.glyphSize = 15.0f;
    menuButton.glyph = "\xe2\x98\xb0";
    menuButton.glyphSize = 15.0f;

    prevKey.setTooltip (tip ("PRESETS", presetsText));
    nextKey.setTooltip (tip ("PRESETS", presetsText));
    defaultKey.setTooltip (tip ("LOAD DEFAULT", "Back to the default preset."));
    saveKey.setTooltip (tip ("SAVE", "Save over your user preset, or as a new one."));
    saveAsKey.setTooltip (tip ("SAVE AS", "Save the current settings as a new user preset."));
    undoKey.setTooltip (tip ("UNDO", "Undo the last change (Ctrl/Cmd+Z)."));
    redoKey.setTooltip (tip ("REDO", "Redo the last undone change (Ctrl/Cmd+Y)."));
    slotAKey.setTooltip (tip ("A", "Settings slot A. Click to switch."));
    slotBKey.setTooltip (tip ("B", "Settings slot B. Click to switch."));
    copyKey.setTooltip (tip ("COPY", "Copy the current settings to the other slot."));
    menuButton.setTooltip (tip ("MENU", juce::String ("Window size, presets, MIDI, tooltips") + " and more."));

    for (auto* key : keys())
        addAndMakeVisible (key);

    const auto fire = [] (std::function<void()>& callback)
    {
        return [&callback]
        {
            if (callback)
                callback();
        };
    };
    prevKey.onClick = fire (onPrev);
    nextKey.onClick = fire (onNext);
    defaultKey.onClick = fire (onDefault);
    saveKey.onClick = fire (onSave);
    saveAsKey.onClick = fire (onSaveAs);
    undoKey.onClick = fire (onUndo);
    redoKey.onClick = fire (onRedo);
    slotAKey.onClick = [this]
    {
        if (onSlot)
            onSlot (0);
    };
    slotBKey.onClick = [this]
    {
        if (onSlot)
            onSlot (1);
    };
    copyKey.onClick = fire (onCopy);
    menuButton.onClick = fire (onMenu);

    setSlot (0, juce::String (juce::CharPointer_UTF8 ("A \xe2\x86\x92 B")));
    setSize (1000, 40);
}

TopBar::~TopBar() = default;

void TopBar::setPreset (juce::String name, juce::String newKind)
{
    if (name == preset && newKind == kind)
        return;

    preset = std::move (name);
    kind = std::move (newKind);
    repaintNameBox();
}

void TopBar::setBadge (juce::String text)
{
    if (text == badge)
        return;

    badge = std::move (text);
    repaintNameBox();
}

void TopBar::setSlot (int slot, juce::String label)
{
    currentSlot = slot;
    slotAKey.setToggleState (slot == 0, juce::dontSendNotification);
    slotBKey.setToggleState (slot == 1, juce::dontSendNotification);
    copyLabel = std::move (label);

    if (copyKey.getButtonText() != "COPIED")
        copyKey.setButtonText (copyLabel);
}

void TopBar::setUndoRedoEnabled (bool undo, bool redo)
{
    undoKey.setEnabled (undo);
    redoKey.setEnabled (redo);
}

void TopBar::setImages (std::unique_ptr<juce::Drawable> newIcon, std::unique_ptr<juce::Drawable> newWordmark)
{
    icon = std::move (newIcon);
    wordmark = std::move (newWordmark);
    repaint();
}

void TopBar::setColours (const TopBarColours& newColours)
{
    colours = newColours;

    for (auto* key : keys())
    {
        key->textColour = key == &saveKey || key == &saveAsKey ? newColours.saveKeyText : newColours.keyText;
        key->onFill = newColours.slotOnFill;
        key->onText = newColours.slotOnText;
        key->hoverOutline = newColours.keyHoverOutline;
        key->customColours = true;
    }

    background = {};
    repaint();
}

void TopBar::showCopied()
{
    copyKey.setButtonText ("COPIED");
    juce::Timer::callAfterDelay (900,
                                 [safe = juce::Component::SafePointer<TopBar> (this)]
                                 {
                                     if (safe != nullptr)
                                         safe->copyKey.setButtonText (safe->copyLabel);
                                 });
}

juce::Button& TopBar::menuKey() { return menuButton; }

juce::Rectangle<float> TopBar::nameBox() { return {141.9f, 6.5f, 276.0f, 26.0f}; }

juce::Rectangle<float> TopBar::badgeBounds() const
{
    if (badge.isEmpty())
        return {};

    const auto width = juce::GlyphArrangement::getStringWidth (badgeFont(), badge) + 16.0f;
    return {412.9f - width, 11.5f, width, 16.0f};
}

void TopBar::resized()
{
    const auto x0 = (float) getWidth() - 900.0f;
    const auto right = [x0] (float x) { return juce::roundToInt (x0 + x); };

    prevKey.setBounds (114, 8, 22, 23);
    nextKey.setBounds (424, 8, 22, 23);
    defaultKey.setBounds (452, 8, 24, 23);
    saveKey.setBounds (482, 8, 40, 23);
    saveAsKey.setBounds (528, 8, 54, 23);
    undoKey.setBounds (588, 8, 28, 24);
    redoKey.setBounds (622, 8, 28, 24);
    slotAKey.setBounds (right (739.4f), 8, 24, 23);
    slotBKey.setBounds (right (769.3f), 8, 24, 23);
    copyKey.setBounds (right (799.2f), 8, 52, 23);
    menuButton.setBounds (right (859.2f), 7, 29, 25);
}

void TopBar::rebuildBackground (float scale)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    backgroundScale = scale;
    background = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt (w * scale)),
                              juce::jmax (1, juce::roundToInt (h * scale)), true, juce::SoftwareImageType());

    {
        juce::Graphics g (background);
        g.addTransform (juce::AffineTransform::scale (scale));

        if (colours)
        {
            juce::ColourGradient gradient (colours->barTop, 0.0f, 0.0f, colours->barBottom, 0.0f, h, false);
            gradient.addColour (0.55, colours->barMiddle);
            g.setGradientFill (gradient);
            g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w, h));
            g.setColour (colours->barHighlight);
            g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w, 1.0f));
            g.setColour (colours->barShade);
            g.fillRect (juce::Rectangle<float> (0.0f, h - 1.0f, w, 1.0f));
            return;
        }

        g.setGradientFill (juce::ColourGradient (palette::background, 0.0f, 0.0f, palette::deep, 0.0f, 39.0f, false));
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w, h));
        g.setColour (scaled (palette::deep, 0.625f));
        g.fillRect (juce::Rectangle<float> (0.0f, 39.0f, w, h - 39.0f));
    }

    parts::applyBarSheen (background, juce::roundToInt (39.0f * scale));
}

void TopBar::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto tolerance = juce::Tolerance<float>()
                               .withAbsolute (std::numeric_limits<float>::min())
                               .withRelative (std::numeric_limits<float>::epsilon());

    if (!background.isValid() || !juce::approximatelyEqual (scale, backgroundScale, tolerance) ||
        juce::roundToInt (w * scale) != background.getWidth())
        rebuildBackground (scale);

    g.drawImage (background, {0.0f, 0.0f, w, h}, juce::RectanglePlacement::stretchToFit);

    if (icon != nullptr)
        icon->drawWithin (g, {12.0f, 7.5f, 24.0f, 24.0f}, juce::RectanglePlacement::centred, 1.0f);
    else
    {
        g.setColour (palette::text);
        g.fillPath (makerMonogram(), juce::AffineTransform::scale (0.078125f).translated (14.0f, 9.5f));
    }

    const auto productWidth = prevKey.getX() - 50;

    if (wordmark != nullptr)
        wordmark->drawWithin (g, {44.0f, 11.0f, (float) juce::jmax (0, productWidth), 17.0f},
                              juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid, 1.0f);
    else
    {
        g.setFont (font (condensedBold, 16.0f, 0.08f));
        g.setColour (palette::text);
        g.drawFittedText (product, {44, 8, productWidth, 23}, juce::Justification::centredLeft, 1, 0.7f);
    }

    juce::Path box;
    box.addRoundedRectangle (nameBox(), 3.0f);

    if (colours)
    {
        g.setColour (colours->nameFill);
        g.fillPath (box);
        parts::drawInnerShadow (g, box, colours->nameShadow, 0.0f, 1.0f, 3.0f);
        g.setColour (colours->nameEdge);
        g.fillRect (juce::Rectangle<float> (144.9f, 32.5f, 270.0f, 1.0f));

        if (nameHover)
        {
            g.setColour (colours->nameHoverOutline);
            g.drawRoundedRectangle ({142.4f, 7.0f, 275.0f, 25.0f}, 3.0f, 1.0f);
        }
    }
    else
    {
        g.setColour (scaled (palette::deep, 2.0f / 3.0f));
        g.fillPath (box);
        parts::drawInnerShadow (g, box, juce::Colours::black, 0.0f, 1.0f, 3.0f);
        g.setColour (nameHover ? palette::line : palette::panel);
        g.drawRoundedRectangle ({142.4f, 7.0f, 275.0f, 25.0f}, 3.0f, 1.0f);
    }

    const auto badgeBox = badgeBounds();
    const auto hasBadge = badgeBox.getWidth() > 0.0f && badgeBox.getHeight() > 0.0f;
    const auto kindFont = font (condensedSemiBold, 10.0f, 0.12f);
    const auto kindRight = hasBadge ? badgeBox.getX() - 8.0f : 407.9f;
    const auto kindWidth = kind.isEmpty() ? 0.0f : juce::GlyphArrangement::getStringWidth (kindFont, kind) + 8.0f;

    g.setFont (kindFont);
    g.setColour (colours ? colours->kindText : palette::textDim);
    g.drawText (kind, juce::Rectangle<float> (kindRight - kindWidth, 6.5f, kindWidth, 26.0f),
                juce::Justification::centredRight, false);

    g.setFont (font (condensedSemiBold, 12.5f, 0.06f));
    g.setColour (colours ? colours->presetNameText : palette::text);
    g.drawText (preset, juce::Rectangle<float> (154.9f, 6.5f, (kindRight - kindWidth) - 158.9f, 26.0f),
                juce::Justification::centredLeft, true);

    if (hasBadge)
    {
        g.setColour (palette::withAlphaByte (palette::accent, 0x29));
        g.fillRoundedRectangle (badgeBox, 4.0f);
        g.setColour (palette::withAlphaByte (palette::accent, 0x99));
        g.drawRoundedRectangle (badgeBox.getX() + 0.5f, badgeBox.getY() + 0.5f,
                                juce::jmax (badgeBox.getWidth() - 1.0f, 0.0f),
                                juce::jmax (badgeBox.getHeight() - 1.0f, 0.0f), 4.0f, 1.0f);

        const auto textWidth = juce::GlyphArrangement::getStringWidth (badgeFont(), badge);
        g.setFont (badgeFont());
        g.setColour (colours ? colours->badgeText : palette::accentLight);
        g.drawText (badge,
                    juce::Rectangle<float> (badgeBox.getCentreX() - textWidth / 2.0f, badgeBox.getY(), textWidth + 4.0f,
                                            badgeBox.getHeight()),
                    juce::Justification::centredLeft, false);
    }
}

void TopBar::updateHover (juce::Point<float> position)
{
    const auto over = inside (nameBox(), position);
    setMouseCursor (over ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);

    if (over != nameHover)
    {
        nameHover = over;
        repaintNameBox();
    }
}

void TopBar::mouseMove (const juce::MouseEvent& event) { updateHover (event.position); }

void TopBar::mouseExit (const juce::MouseEvent&) { updateHover ({-1.0f, -1.0f}); }

void TopBar::mouseUp (const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu() || event.mouseWasDraggedSinceMouseDown())
        return;

    if (inside (badgeBounds(), event.position))
    {
        if (onBadge)
            onBadge();
    }
    else if (inside (nameBox(), event.position))
    {
        if (onPresetName)
            onPresetName();
    }
}

juce::String TopBar::getTooltip()
{
    const auto position = getMouseXYRelative().toFloat();

    if (inside (badgeBounds(), position) && badge.startsWith ("UPDATE"))
        return tip ("UPDATE", "A newer version is available: what is new, and the download link.");

    // A badge with another text shows the name box's tooltip.
    if (inside (nameBox(), position))
        return tip ("PRESETS", presetsText);

    return {};
}

void TopBar::repaintNameBox() { repaint (nameBox().getSmallestIntegerContainer().expanded (1)); }
} // namespace tavu
