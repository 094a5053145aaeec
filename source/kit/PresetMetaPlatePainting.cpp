#include "kit/Drawing.h"
#include "kit/Fonts.h"
#include "kit/Glass.h"
#include "kit/Palette.h"
#include "kit/PresetMetaPlate.h"

namespace tavu
{
namespace
{
    juce::Font chipFont() { return font (condensedSemiBold, 11.0f, 0.12f); }

    juce::Rectangle<float> inset (juce::Rectangle<float> r)
    {
        return {r.getX() + 0.5f, r.getY() + 0.5f, r.getWidth() - 1.0f, r.getHeight() - 1.0f};
    }

    void drawScrew (juce::Graphics& g, float cx, float cy)
    {
        g.setColour (palette::white (0x0f));
        g.fillEllipse (cx - 9.0f, cy - 9.0f, 18.0f, 18.0f);
        g.setColour (palette::black (0x99));
        g.fillEllipse (cx - 6.5f, cy - 4.5f, 13.0f, 13.0f);

        juce::ColourGradient head (palette::textBright, cx - 1.8f, cy - 2.4f, palette::lineStrong, cx - 1.8f + 9.6f,
                                   cy - 2.4f, true);
        head.addColour (0.5625, palette::textMuted);
        g.setGradientFill (head);
        g.fillEllipse (cx - 6.0f, cy - 6.0f, 12.0f, 12.0f);

        g.setColour (palette::black (0x73));
        g.drawEllipse (cx - 5.5f, cy - 5.5f, 11.0f, 11.0f, 1.0f);
    }

    void drawFieldBox (juce::Graphics& g, juce::Rectangle<float> r, bool focused)
    {
        juce::Path box;
        box.addRoundedRectangle (r, 5.0f);
        g.setColour (palette::withAlphaByte (palette::deep, 0x8c));
        g.fillPath (box);
        parts::drawInnerShadow (g, box, palette::black (0x73), 0.0f, 1.0f, 3.0f);

        if (focused)
        {
            g.setColour (palette::withAlphaByte (palette::accent, 0x1f));
            g.drawRoundedRectangle (r.expanded (1.0f), 6.0f, 2.0f);
        }

        g.setColour (focused ? palette::withAlphaByte (palette::accent, 0x8c) : palette::white (0x17));
        g.drawRoundedRectangle (inset (r), 5.0f, 1.0f);
    }

    void drawPlateKey (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label, bool hovered,
                       bool accent)
    {
        juce::Path key;
        key.addRoundedRectangle (r, 5.0f);
        parts::drawPathShadow (g, key, palette::black (0x73), 0.0f, 2.0f, 6.0f);

        const auto k = hovered ? 0.06f : 0.0f;
        g.setGradientFill (juce::ColourGradient (whiteAlpha (0.16f + k), 0.0f, r.getY(), whiteAlpha (0.04f + k), 0.0f,
                                                 r.getBottom(), false));
        g.fillPath (key);
        parts::drawInnerShadow (g, key, palette::white (0x40), 0.0f, 1.0f, 0.0f);

        g.setColour (accent ? palette::withAlphaByte (palette::accent, 0x73) : palette::white (0x2e));
        g.drawRoundedRectangle (inset (r), 5.0f, 1.0f);

        g.setFont (font (condensedBold, 10.0f, 0.2f));
        g.setColour (accent ? palette::accentLight : palette::text);
        g.drawText (label, r, juce::Justification::centred, false);
    }
} // namespace

void PresetMetaPlate::paint (juce::Graphics& g)
{
    const auto o = plateOrigin().toFloat();
    const juce::Rectangle<float> plate (o.x, o.y, 480.0f, 296.0f);

    paintPlate (g, plate);
    paintFields (g);
    paintChips (g);
    paintKeys (g);
}

void PresetMetaPlate::paintPlate (juce::Graphics& g, juce::Rectangle<float> plate)
{
    const auto x = plate.getX(), y = plate.getY();

    if (backdrop.isValid())
        g.drawImage (backdrop, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
    g.fillAll (palette::deep.withAlpha (0.6f));

    juce::Path path;
    path.addRoundedRectangle (plate, 10.0f);
    parts::drawPathShadow (g, path, blackAlpha (0.73f), 0.0f, 18.0f, 40.0f);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (path);

        if (backdrop.isValid())
            g.drawImage (backdrop, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);

        g.setGradientFill (juce::ColourGradient (palette::panel.withAlpha (0.72f), 0.0f, y,
                                                 palette::deep.withAlpha (0.82f), 0.0f, y + 296.0f, false));
        g.fillRect (plate);
        g.setGradientFill (
            juce::ColourGradient (whiteAlpha (0.1f), x, y, whiteAlpha (0.0f), x + 62.016f, y + 105.7312f, false));
        g.fillRect (plate);

        g.setColour (whiteAlpha (0.015f));
        for (auto lineX = x; lineX < x + 480.0f; lineX += 3.0f)
            g.fillRect (juce::Rectangle<float> (lineX, y, 1.0f, 296.0f));
    }

    parts::drawInnerShadow (g, path, whiteAlpha (0.28f), 0.0f, 1.0f, 0.0f);
    g.setColour (whiteAlpha (0.12f));
    g.drawRoundedRectangle (x + 1.5f, y + 1.5f, 477.0f, 293.0f, 9.0f, 1.0f);
    g.setColour (blackAlpha (0.6f));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, 479.0f, 295.0f, 10.0f, 1.0f);

    for (const auto& screw : {juce::Point<float> (17, 17), {463, 17}, {17, 279}, {463, 279}})
        drawScrew (g, x + screw.x, y + screw.y);

    parts::drawTextAt (g, title.toUpperCase(), x + 34.0f, y + 24.0f, 18.0f, 0, font (condensedBold, 15.0f, 0.16f),
                       palette::text);

    juce::ColourGradient divider (whiteAlpha (0.0f), x + 34.0f, 0.0f, whiteAlpha (0.0f), x + 446.0f, 0.0f, false);
    divider.addColour (0.5, whiteAlpha (0.22f));
    g.setGradientFill (divider);
    g.fillRect (juce::Rectangle<float> (x + 34.0f, y + 50.0f, 412.0f, 1.0f));

    const auto labelFont = font (condensedSemiBold, 9.0f, 0.3f);
    g.setFont (labelFont);
    g.setColour (palette::textMuted);
    const std::pair<const char*, juce::Point<float>> labels[] = {
        {"NAME", {34, 64}}, {"CATEGORY", {298, 64}}, {"TAGS", {34, 122}}, {"DESCRIPTION", {34, 180}}};
    for (const auto& [text, at] : labels)
        g.drawText (text,
                    juce::Rectangle<float> (x + at.x, y + at.y,
                                            juce::GlyphArrangement::getStringWidth (labelFont, text) + 4.0f, 12.0f),
                    juce::Justification::centredLeft, false);
}

void PresetMetaPlate::paintFields (juce::Graphics& g)
{
    const auto o = plateOrigin().toFloat();
    const auto category = categoryBoxBounds();

    drawFieldBox (g, {o.x + 34.0f, o.y + 81.0f, 250.0f, 30.0f}, isNew && nameBox.hasKeyboardFocus (true));
    drawFieldBox (g, category, hoverCode == 4);
    drawFieldBox (g, tagsRowBounds(), tagBox.hasKeyboardFocus (false));
    drawFieldBox (g, {o.x + 34.0f, o.y + 197.0f, 412.0f, 30.0f}, descriptionBox.hasKeyboardFocus (false));

    parts::drawTextAt (g, options.categories[categoryIndex], category.getX() + 10.0f, category.getY(), 30.0f, 0,
                       font (condensedBold, 15.0f, 0.02f), palette::text);
    parts::drawTextAt (g, juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xbe")), category.getX() + 136.0f,
                       category.getY(), 30.0f, 1, font (regular, 13.0f, 0.0f), palette::accentLight);
}

void PresetMetaPlate::paintChips (juce::Graphics& g)
{
    const auto layout = chipLayout();

    for (size_t i = 0; i < layout.chips.size(); ++i)
    {
        const auto chip = layout.chips[i];
        const auto hovered = hoverCode == 10 + (int) i;

        g.setColour (palette::black (0x4c));
        g.fillRoundedRectangle (chip, 4.0f);
        g.setColour (whiteAlpha (hovered ? 0.24f : 0.12f));
        g.drawRoundedRectangle (inset (chip), 4.0f, 1.0f);
        parts::drawTextAt (g, tags[(int) i].toUpperCase(), chip.getX() + 8.0f, chip.getY(), chip.getHeight(), 0,
                           chipFont(), palette::textSoft);
        parts::drawTextAt (g, juce::String (juce::CharPointer_UTF8 ("\xc3\x97")), chip.getRight() - 9.0f, chip.getY(),
                           chip.getHeight(), 1, font (regular, 12.0f, 0.0f),
                           hovered ? palette::accentLight : palette::textMuted);
    }

    if (layout.overflow)
    {
        g.setFont (chipFont());
        g.setColour (palette::textMuted);
        g.drawText ("+" + juce::String (layout.hiddenTags), *layout.overflow, juce::Justification::centred, false);
    }

    const auto slot = layout.lastSlot;

    if (tagFieldOpen)
    {
        g.setColour (palette::black (0x4c));
        g.fillRoundedRectangle (slot, 4.0f);
        g.setColour (palette::withAlphaByte (palette::accent, 0x73));
        g.drawRoundedRectangle (inset (slot), 4.0f, 1.0f);

        if (const auto suggestion = completion())
            parts::drawTextAt (g, juce::String (juce::CharPointer_UTF8 ("\xe2\x87\xa5 ")) + suggestion->toUpperCase(),
                               slot.getRight() + 8.0f, slot.getY(), slot.getHeight(), 0, chipFont(),
                               palette::textMuted);
        return;
    }

    juce::Path outline, dashed;
    outline.addRoundedRectangle (inset (slot), 4.0f);
    const float dashes[] = {3.0f, 2.0f};
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
    g.setColour (whiteAlpha (hoverCode == 3 ? 0.35f : 0.2f));
    g.fillPath (dashed);

    g.setFont (chipFont());
    g.setColour (hoverCode == 3 ? palette::textSoft : palette::textMuted);
    g.drawText ("+ ADD TAG", slot, juce::Justification::centred, false);
}

void PresetMetaPlate::paintKeys (juce::Graphics& g)
{
    drawPlateKey (g, cancelKeyBounds(), "CANCEL", hoverCode == 2, false);
    drawPlateKey (g, saveKeyBounds(), "SAVE", hoverCode == 1, true);
}
} // namespace tavu
