#include "kit/Fonts.h"
#include "kit/Palette.h"
#include "kit/PresetBrowser.h"

namespace tavu
{
namespace
{
    constexpr int listX = 262;
    constexpr int listTop = 108;
    constexpr int firstRowY = 140;
    constexpr int rowPitch = 40;
    constexpr int rowHeight = 38;
    constexpr int starWidth = 34;
    constexpr int categoryPitch = 31;
    constexpr int categoryGap = 2;

    const juce::String middleDot = juce::String::fromUTF8 (" \xc2\xb7 ");

    void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Font f,
                   juce::Colour colour, juce::Justification justification, bool ellipsis)
    {
        g.setFont (f);
        g.setColour (colour);
        g.drawText (text, area, justification, ellipsis);
    }
} // namespace

//==============================================================================
int PresetBrowser::visibleRowCount() const
{
    return juce::jmax (1, static_cast<int> (static_cast<float> (getHeight() - 212) / 40.0f));
}

juce::Rectangle<int> PresetBrowser::categoryBounds (int index) const
{
    // The rows close up when the categories would run past the column (it ends with the divider at H - 72);
    // the 2-pixel gap between rows stays.
    const int column = getHeight() - 180 + categoryGap;
    const int pitch = juce::jlimit (categoryGap + 1, categoryPitch, column / juce::jmax (1, categories.size()));
    return {28, listTop + pitch * index, 210, pitch - categoryGap};
}

juce::Rectangle<int> PresetBrowser::listArea() const { return {listX, listTop, getWidth() - 290, getHeight() - 180}; }

juce::Rectangle<int> PresetBrowser::rowBounds (int row) const
{
    return {listX, firstRowY + rowPitch * row, getWidth() - 300, rowHeight};
}

std::array<float, 4> PresetBrowser::columnFractions() const
{
    if (callbacks.modeColumnTitle.isNotEmpty())
        return {0.34f, 0.18f, 0.14f, 1.0f - 0.34f - 0.18f - 0.14f};
    return {0.40f, 0.20f, 0.0f, 1.0f - 0.40f - 0.20f};
}

juce::Rectangle<float> PresetBrowser::columnBounds (int column, float y, float height) const
{
    const auto fractions = columnFractions();
    const float cw = static_cast<float> (getWidth() - 300 - starWidth);
    float before = 0.0f;
    for (int i = 0; i < column; ++i)
        before += fractions[static_cast<size_t> (i)];
    return {static_cast<float> (listX + starWidth) + cw * before, y, juce::jmax (0.0f, cw * fractions[(size_t) column]),
            height};
}

int PresetBrowser::rowAt (juce::Point<int> position) const
{
    const int count = static_cast<int> (visibleItems().size());
    for (int r = 0; scrollRow + r < count && r < visibleRowCount(); ++r)
        if (rowBounds (r).contains (position))
            return scrollRow + r;
    return -1;
}

int PresetBrowser::categoryAt (juce::Point<int> position) const
{
    for (int i = 0; i < categories.size(); ++i)
        if (categoryBounds (i).contains (position))
            return i;
    return -1;
}

bool PresetBrowser::inStarCell (juce::Point<int> position) const
{
    return position.x >= listX && position.x < listX + juce::jmin (starWidth, getWidth() - 300);
}

juce::String PresetBrowser::tagsText (const Item& item)
{
    juce::StringArray words;
    for (const auto& tag : item.tags)
        if (const auto trimmed = tag.trim(); trimmed.isNotEmpty())
            words.add ("#" + trimmed.toLowerCase());
    return words.joinIntoString (" ");
}

//==============================================================================
void PresetBrowser::resized()
{
    const int w = getWidth(), h = getHeight();
    userKey.setBounds (w - 120, 58, 92, 34);
    factoryKey.setBounds (userKey.getX() - 100, 58, 92, 34);
    searchField.setBounds (28, 58, factoryKey.getX() - 44, 34);
    loadKey.setBounds (w - 138, h - 50, 110, 36);
    saveAsKey.setBounds (loadKey.getX() - 134, h - 50, 124, 36);
    deleteKey.setBounds (saveAsKey.getX() - 110, h - 50, 100, 36);

    const auto visible = visibleItems();
    if (!initialScrollDone && h > 0)
    {
        // Opening shows the current preset as the third row. Without one the list starts at its top.
        initialScrollDone = true;
        const int position = positionOfSelected (visible);
        scrollRow = position < static_cast<int> (visible.size()) ? position - 2 : 0;
    }
    clampScroll (static_cast<int> (visible.size()));
}

void PresetBrowser::mouseMove (const juce::MouseEvent& event)
{
    const int category = categoryAt (event.getPosition());
    const int row = rowAt (event.getPosition());
    const int hovered = row >= 0 ? row - scrollRow : -1;
    if (category != hoveredCategory || hovered != hoveredRow)
    {
        hoveredCategory = category;
        hoveredRow = hovered;
        repaint();
    }
}

void PresetBrowser::mouseExit (const juce::MouseEvent&)
{
    hoveredCategory = -1;
    hoveredRow = -1;
    repaint();
}

void PresetBrowser::mouseDown (const juce::MouseEvent& event)
{
    // After the press did what the user saw, the lists are read again.
    press (event);
    refreshLists();
}

void PresetBrowser::press (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();
    if (const int category = categoryAt (position); category >= 0)
    {
        currentCategory = categories[category];
        scrollRow = 0;
        repaint();
        return;
    }

    const int row = rowAt (position);
    if (row < 0)
        return;

    const auto item = visibleItems()[static_cast<size_t> (row)];
    if (event.mods.isPopupMenu())
    {
        selectItem (item);
        showRowMenu (item);
    }
    else if (inStarCell (position))
    {
        toggleFavourite (item);
    }
    else
    {
        selectItem (item);
    }
}

void PresetBrowser::mouseDoubleClick (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();
    const int row = rowAt (position);
    if (row < 0 || event.mods.isPopupMenu() || inStarCell (position))
        return;

    selectItem (visibleItems()[static_cast<size_t> (row)]);
    loadSelected();
}

void PresetBrowser::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // One row per event; a purely sideways scroll counts as up.
    scrollRow += wheel.deltaY < 0.0f ? 1 : -1;
    clampScroll (static_cast<int> (visibleItems().size()));
    repaint();
}

juce::String PresetBrowser::getTooltip()
{
    if (hoveredRow < 0)
        return {};
    const auto visible = visibleItems();
    const auto index = static_cast<size_t> (scrollRow + hoveredRow);
    return index < visible.size() ? visible[index].description : juce::String();
}

//==============================================================================
void PresetBrowser::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());

    // Panel
    const juce::Rectangle<float> panel (18.0f, 98.0f, w - 36.0f, h - 168.0f);
    g.setColour (palette::deep.withAlpha (0.76f));
    g.fillRoundedRectangle (panel, 8.0f);
    g.setGradientFill (juce::ColourGradient (whiteAlpha (0.04f), 0.0f, 98.0f, whiteAlpha (0.0f), 0.0f, 218.0f, false));
    g.fillRoundedRectangle (panel, 8.0f);
    g.setColour (whiteAlpha (0.08f));
    g.drawRoundedRectangle (18.5f, 98.5f, juce::jmax (0.0f, w - 37.0f), juce::jmax (0.0f, h - 169.0f), 8.0f, 1.0f);
    g.setColour (whiteAlpha (0.10f));
    g.fillRect (26.0f, 98.5f, w - 52.0f, 1.0f);

    drawText (g, "PRESETS", {28.0f, 22.0f, 300.0f, 22.0f}, font (condensedBold, 16.0f, 0.3f), palette::textMuted,
              juce::Justification::centredLeft, false);

    // Search backdrop and magnifier
    const auto field = searchField.getBounds().toFloat();
    drawGlassPanel (g, field);
    const juce::Point<float> centre (field.getX() + 17.0f, field.getY() + field.getHeight() / 2.0f - 1.0f);
    g.setColour (palette::textFaint);
    g.drawEllipse (centre.x - 6.0f, centre.y - 6.0f, 12.0f, 12.0f, 1.6f);
    g.drawLine (centre.x + 4.3f, centre.y + 4.3f, centre.x + 8.5f, centre.y + 8.5f, 1.8f);

    paintCategories (g);
    g.setColour (whiteAlpha (0.08f));
    g.fillRect (250.0f, 108.0f, 1.0f, h - 180.0f);
    paintHeader (g);

    const auto visible = visibleItems();
    const int count = static_cast<int> (visible.size());
    const int rows = visibleRowCount();
    for (int r = 0; r < rows && scrollRow + r < count; ++r)
        paintRow (g, visible[static_cast<size_t> (scrollRow + r)], r);

    if (count == 0)
    {
        drawText (g, emptyListText(), {262.0f, 140.0f, w - 300.0f, 80.0f}, font (condensedSemiBold, 17.0f, 0.0f),
                  palette::textMuted, juce::Justification::centred, false);
    }

    if (count > rows)
    {
        const float track = static_cast<float> (rows * rowPitch);
        const float thumb = juce::jmax (24.0f, track * static_cast<float> (rows) / static_cast<float> (count));
        const float y = static_cast<float> (firstRowY) + (track - thumb) * static_cast<float> (scrollRow) /
                                                             static_cast<float> (juce::jmax (1, count - rows));
        g.setColour (whiteAlpha (0.18f));
        g.fillRoundedRectangle (w - 32.0f, y, 3.0f, thumb, 1.5f);
    }

    paintFooter (g);
}

void PresetBrowser::paintCategories (juce::Graphics& g)
{
    for (int i = 0; i < categories.size(); ++i)
    {
        const auto area = categoryBounds (i).toFloat();
        const bool current = categories[i] == currentCategory;
        if (current || i == hoveredCategory)
        {
            g.setColour (whiteAlpha (current ? 0.14f : 0.08f));
            g.fillRoundedRectangle (area, 6.0f);
        }
        drawText (g, categories[i], area.withX (40.0f).withWidth (198.0f), font (condensedSemiBold, 18.0f, 0.03f),
                  current ? palette::text : palette::text.withAlpha (0.92f), juce::Justification::centredLeft, false);

        const auto count = filterItems (items, categories[i], {}, favourites, recent).size();
        drawText (g, juce::String (count), area.withWidth (198.0f), font (condensedSemiBold, 16.0f, 0.0f),
                  palette::textMuted.withAlpha (0.80f), juce::Justification::centredRight, false);
    }
}

void PresetBrowser::paintHeader (juce::Graphics& g)
{
    const auto headerFont = font (condensedBold, 14.0f, 0.2f);
    const auto colour = palette::textMuted.withAlpha (0.85f);
    const auto name = columnBounds (0, 108.0f, 26.0f);
    drawText (g, "NAME", name.withX (300.0f).withWidth (juce::jmax (0.0f, name.getWidth() - 4.0f)), headerFont, colour,
              juce::Justification::centredLeft, false);
    drawText (g, "CATEGORY", columnBounds (1, 108.0f, 26.0f), headerFont, colour, juce::Justification::centredLeft,
              false);
    if (callbacks.modeColumnTitle.isNotEmpty())
        drawText (g, callbacks.modeColumnTitle, columnBounds (2, 108.0f, 26.0f), headerFont, colour,
                  juce::Justification::centredLeft, false);
    drawText (g, "SETTINGS", columnBounds (3, 108.0f, 26.0f), headerFont, colour, juce::Justification::centredLeft,
              false);

    g.setColour (whiteAlpha (0.08f));
    g.fillRect (262.0f, 136.0f, static_cast<float> (getWidth() - 300), 1.0f);
}

void PresetBrowser::paintRow (juce::Graphics& g, const Item& item, int row)
{
    const float w = static_cast<float> (getWidth());
    const auto area = rowBounds (row).toFloat();
    const float y = area.getY();
    const auto key = itemKey (item);

    if (key == selectedKey)
    {
        g.setColour (glassAccent().withAlpha (0.30f));
        g.fillRoundedRectangle (area, 6.0f);
        g.setColour (glassAccent().withAlpha (0.85f));
        g.drawRoundedRectangle (262.5f, y + 0.5f, w - 301.0f, 37.0f, 6.0f, 1.0f);
    }
    else if (row == hoveredRow)
    {
        g.setColour (whiteAlpha (0.09f));
        g.fillRoundedRectangle (area, 6.0f);
    }

    const bool favourite = favourites.contains (key);
    drawText (g, juce::String::fromUTF8 (favourite ? "\xe2\x98\x85" : "\xe2\x98\x86"),
              {262.0f, y, juce::jmin (w - 300.0f, 34.0f), 38.0f}, font (condensedBold, 19.0f, 0.0f),
              favourite ? palette::accent : palette::textFaint.withAlpha (0.80f), juce::Justification::centred, false);

    const auto name = columnBounds (0, y, 38.0f);
    drawText (g, item.name, name.withX (300.0f).withWidth (juce::jmax (0.0f, name.getWidth() - 4.0f)),
              font (condensedSemiBold, 19.0f, 0.02f),
              item.hidden ? palette::text.withAlpha ((juce::uint8) 0x80) : palette::text,
              juce::Justification::centredLeft, true);
    drawText (g, item.category, columnBounds (1, y, 38.0f), font (condensedSemiBold, 17.0f, 0.03f), palette::textSoft,
              juce::Justification::centredLeft, true);

    if (callbacks.modeColumnTitle.isNotEmpty() && item.modeLabel.isNotEmpty())
    {
        const auto look = callbacks.chipLook ? callbacks.chipLook (item) : ChipLook{whiteAlpha (0.12f), palette::text};
        const auto chipFont = font (condensedBold, 12.5f, 0.12f);
        const auto column = columnBounds (2, y, 38.0f);
        const float textWidth = juce::GlyphArrangement::getStringWidth (chipFont, item.modeLabel);
        const juce::Rectangle<float> chip (column.getX(), y + 9.0f,
                                           juce::jmin (column.getWidth() - 4.0f, textWidth + 14.0f), 20.0f);
        g.setColour (look.fill);
        g.fillRoundedRectangle (chip, 4.0f);
        drawText (g, item.modeLabel, chip, chipFont, look.text, juce::Justification::centred, false);
    }

    const auto settings = columnBounds (3, y, 38.0f);
    drawText (g, item.settingsSummary, settings.withWidth (juce::jmax (0.0f, settings.getWidth() - 8.0f)),
              font (condensedSemiBold, 17.0f, 0.03f), palette::textSoft.withAlpha ((juce::uint8) 0xe6),
              juce::Justification::centredLeft, true);
}

juce::String PresetBrowser::emptyListText() const
{
    if (currentCategory == favouritesCategory)
        return "Click a star to add favourites";
    if (currentCategory == userCategory)
        return "Save a preset to see it here";
    if (currentCategory == recentCategory)
        return "Presets you load show up here";
    return "No presets match";
}

std::optional<PresetBrowser::Item> PresetBrowser::selectedWithDetails() const
{
    auto selected = selectedItem();
    if (selected.has_value() && selected->description.isEmpty() && selected->tags.isEmpty())
        return std::nullopt;
    return selected;
}

juce::StringArray PresetBrowser::footerLines() const
{
    if (const auto selected = selectedWithDetails(); selected.has_value())
        return {selected->description.isNotEmpty() ? selected->description : selected->name,
                tagsText (*selected).replace (" #", "  #")};

    const auto factoryCount = std::count_if (items.begin(), items.end(), [] (const Item& i) { return isFactory (i); });
    const auto userCount = static_cast<std::ptrdiff_t> (items.size()) - factoryCount;
    return {juce::String (factoryCount) + " factory" + middleDot + juce::String (userCount) + " user" + middleDot +
                "Double-click to load",
            juce::String()};
}

void PresetBrowser::paintFooter (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth()), h = static_cast<float> (getHeight());
    g.setColour (palette::white (0x14));
    g.fillRect (28.0f, h - 68.0f, w - 56.0f, 1.0f);

    const auto lines = footerLines();
    if (!selectedWithDetails().has_value())
    {
        drawText (g, lines[0], {28.0f, h - 68.0f, 520.0f, 68.0f}, font (condensedSemiBold, 16.0f, 0.03f),
                  palette::textMuted, juce::Justification::centredLeft, false);
        return;
    }
    drawText (g, lines[0], {28.0f, h - 66.0f, 520.0f, 34.0f}, font (condensedSemiBold, 16.0f, 0.03f),
              palette::text.withAlpha ((juce::uint8) 0xd9), juce::Justification::bottomLeft, true);
    drawText (g, lines[1], {28.0f, h - 34.0f, 520.0f, 34.0f}, font (condensedSemiBold, 14.0f, 0.04f),
              palette::textMuted, juce::Justification::topLeft, true);
}
} // namespace tavu
