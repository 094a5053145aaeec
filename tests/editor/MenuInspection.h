#pragma once

#include "kit/MenuRows.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

namespace solvark::testing
{
/** One row of a menu as the user sees it. */
struct MenuRow
{
    juce::String text, right, tip;
    bool enabled = true, ticked = false, separator = false, header = false;
    std::shared_ptr<juce::PopupMenu> subMenu; // a copy, so rows outlive their menu
    std::function<void()> action;
};

inline std::vector<MenuRow> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuRow> rows;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        MenuRow row;
        row.text = item.text;
        row.right = item.shortcutKeyDescription;
        row.enabled = item.isEnabled;
        row.ticked = item.isTicked;
        row.separator = item.isSeparator;
        row.header = item.isSectionHeader;
        if (item.subMenu != nullptr)
            row.subMenu = std::make_shared<juce::PopupMenu> (*item.subMenu);
        row.action = item.action;
        if (auto* tipRow = dynamic_cast<tavu::TipRow*> (item.customComponent.get()))
            row.tip = tipRow->getTooltip();
        rows.push_back (row);
    }
    return rows;
}

/** The row whose text starts with `prefix`; fails the test when there is none. */
inline MenuRow rowStarting (const juce::PopupMenu& menu, const juce::String& prefix)
{
    for (const auto& row : rowsOf (menu))
        if (row.text.startsWith (prefix))
            return row;
    ADD_FAILURE() << "no row " << prefix;
    return {};
}

inline bool hasRowStarting (const juce::PopupMenu& menu, const juce::String& prefix)
{
    for (const auto& row : rowsOf (menu))
        if (row.text.startsWith (prefix))
            return true;
    return false;
}

inline juce::StringArray textsOf (const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (const auto& row : rowsOf (menu))
        texts.add (row.separator ? juce::String ("-") : row.text);
    return texts;
}

inline juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }
} // namespace solvark::testing
