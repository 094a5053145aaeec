#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace solvark::ui
{
/** An action that runs only while `owner` still exists. Menus and dialogs outlive the editor that
    opened them, so every action that needs the editor is wrapped this way. */
inline std::function<void()> whileAlive (juce::Component& owner, std::function<void()> action)
{
    return [safe = juce::Component::SafePointer<juce::Component> (&owner), action = std::move (action)]
    {
        if (safe != nullptr && action)
            action();
    };
}
} // namespace solvark::ui
