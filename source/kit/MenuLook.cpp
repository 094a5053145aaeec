#include "kit/MenuLook.h"

#include "kit/Fonts.h"
#include "kit/Palette.h"

namespace tavu
{
namespace
{
    juce::Font menuFont() { return font (condensedBold, 11.5f, 0.12f); }

    juce::Rectangle<float> textArea (juce::Rectangle<float> r)
    {
        return {r.getX() + 9.0f, r.getY(), juce::jmax (0.0f, r.getWidth() - 18.0f), juce::jmax (0.0f, r.getHeight())};
    }
} // namespace

MenuLook::MenuLook()
{
    setColour (juce::PopupMenu::backgroundColourId, palette::withAlphaByte (palette::panel, 0xe6));
    setColour (juce::PopupMenu::textColourId, palette::text);
    setColour (juce::PopupMenu::highlightedTextColourId, palette::accentLight);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, palette::white (0x0d));
}

void MenuLook::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                                   const juce::PopupMenu::Options&)
{
    drawMenuGlass (g, {0.0f, 0.0f, (float) width, (float) height});
}

void MenuLook::drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area, bool isHighlighted,
                                             const juce::PopupMenu::Item& item, const juce::PopupMenu::Options&)
{
    const auto r = area.toFloat();

    if (item.isSeparator)
    {
        const auto ly = std::floor (r.getY() + r.getHeight() * 0.5f);
        g.setColour (palette::black (0x87));
        g.fillRect (juce::Rectangle<float> (r.getX() + 6.0f, ly, r.getWidth() - 12.0f, 1.0f));
        g.setColour (palette::white (0x12));
        g.fillRect (juce::Rectangle<float> (r.getX() + 6.0f, ly + 1.0f, r.getWidth() - 12.0f, 1.0f));
        return;
    }

    if (item.isTicked)
    {
        g.setColour (palette::black (0x38));
        g.fillRect (r);
        g.setColour (palette::accent);
        g.fillRect (juce::Rectangle<float> (r.getX(), r.getY(), 2.0f, r.getHeight()));
    }
    else if (isHighlighted && item.isEnabled)
    {
        g.setColour (palette::white (0x0d));
        g.fillRect (r);
    }

    const auto colour = !item.isEnabled ? palette::withAlphaByte (palette::textMuted, 0x66)
                        : item.isTicked ? palette::accentLight
                                        : palette::text;
    const auto inner = textArea (r);
    drawEngravedText (g, item.text, inner, juce::Justification::centredLeft, colour, 11.5f);

    auto right = item.shortcutKeyDescription;

    if (item.subMenu != nullptr)
        right = right.isEmpty() ? juce::String (juce::CharPointer_UTF8 ("\xe2\x96\xb8"))
                                : right + juce::String (juce::CharPointer_UTF8 (" \xe2\x96\xb8"));

    if (right.isNotEmpty())
        drawEngravedText (g, right, inner, juce::Justification::centredRight,
                          right == "ON" ? palette::accentLight : palette::withAlphaByte (palette::textMuted, 0x8c),
                          10.0f);
}

void MenuLook::drawPopupMenuSectionHeaderWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                      const juce::String& sectionName, const juce::PopupMenu::Options&)
{
    drawEngravedText (g, sectionName, textArea (area.toFloat()), juce::Justification::centredLeft, palette::textMuted,
                      9.0f);
}

juce::Font MenuLook::getPopupMenuFont() { return menuFont(); }

void MenuLook::getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator, int, int& idealWidth,
                                                     int& idealHeight, const juce::PopupMenu::Options&)
{
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = 9;
        return;
    }

    idealHeight = 21;
    idealWidth = juce::roundToInt (juce::GlyphArrangement::getStringWidth (menuFont(), text.toUpperCase())) + 90;
}

int MenuLook::getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options&) { return 10; }

void drawEngravedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                       juce::Justification justification, juce::Colour colour, float height)
{
    const auto upper = text.toUpperCase();
    const auto shadowAlpha = juce::jlimit (0.0f, 1.0f, 0.55f * colour.getFloatAlpha());

    g.setFont (font (condensedBold, height, 0.12f));
    g.setColour (palette::black ((juce::uint8) juce::roundToInt (shadowAlpha * 255.0f)));
    g.drawText (upper, area.translated (0.0f, -1.0f), justification, true);
    g.setColour (colour);
    g.drawText (upper, area, justification, true);
}

void drawMenuGlass (juce::Graphics& g, juce::Rectangle<float> r)
{
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();

    juce::Path p;
    p.addRoundedRectangle (x + 1.0f, y + 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f), 6.0f);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (p);

        g.setGradientFill (juce::ColourGradient (palette::withAlphaByte (palette::panel, 0xd9), 0.0f, y,
                                                 palette::withAlphaByte (palette::background, 0xe6), 0.0f, y + h,
                                                 false));
        g.fillRect (r);

        g.setColour (palette::white (0x06));
        for (auto yy = y + 1.0f; yy < y + h; yy += 2.0f)
            g.fillRect (juce::Rectangle<float> (x, yy, w, 1.0f));

        const auto k = 0.4f * w;
        juce::ColourGradient sheen (palette::white (0x14), x, y, palette::white (0x00), x + k, y + 0.7f * k, false);
        sheen.addColour (0.55, palette::white (0x05));
        g.setGradientFill (sheen);
        g.fillRect (r);

        g.setColour (palette::white (0x54));
        g.fillRect (juce::Rectangle<float> (x + 4.0f, y + 1.0f, w - 8.0f, 1.0f));
    }

    g.setColour (palette::deep);
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 6.5f, 1.0f);
    g.setColour (palette::white (0x21));
    g.drawRoundedRectangle (x + 1.5f, y + 1.5f, juce::jmax (0.0f, w - 3.0f), juce::jmax (0.0f, h - 3.0f), 5.5f, 1.0f);
}
} // namespace tavu
