#pragma once

#include "X11Input.h"
#include "X11Screenshot.h"
#include "kit/KitTestSupport.h"

#include <functional>

namespace solvark::testing
{
/** Points at a row of the open pop-up menu and clicks it once the menu shows the row lit, as a user's
    hand does: the menu lights the row under the pointer when it next looks, and a click before that
    chooses nothing. A hand also takes a moment to reach the row: the framework's menu takes no click in
    its first quarter of a second (the opening click's release must not choose). `waitFor` runs the
    hosts until its condition holds. False when the row never lit. */
inline bool chooseMenuRow (X11Input& input, const std::function<bool (const std::function<bool()>&)>& waitFor,
                           juce::Point<int> onScreen)
{
    const auto opened = juce::Time::getMillisecondCounter();
    waitFor ([opened] { return juce::Time::getMillisecondCounter() - opened >= 400; });
    const auto menu = input.popupMenu();
    const auto bounds = input.screenBounds (menu);
    const auto row = juce::Rectangle<int> (bounds.getX(), onScreen.y - 3, bounds.getWidth(), 6) - bounds.getPosition();
    // On a busy machine the menu's window can still be blank here: its unlit row is the one it draws.
    waitFor ([&] { return showsMarks (input.grab (menu, row)); });
    const auto unlit = input.grab (menu, row);
    const auto lit = [&]
    {
        const auto now = input.grab (menu, row);
        return now.isValid() && unlit.isValid() && !tavu::testing::sameImage (now, unlit);
    };
    input.moveTo (0, onScreen);
    const bool shown = waitFor (lit);
    input.click (0, onScreen);
    return shown;
}
} // namespace solvark::testing
