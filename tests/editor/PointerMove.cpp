#include "PointerMove.h"

#include <X11/Xlib.h>

namespace solvark::testing
{
void movePointerTo (juce::Point<int> at)
{
    if (auto* display = XOpenDisplay (nullptr))
    {
        XWarpPointer (display, 0, XDefaultRootWindow (display), 0, 0, 0, 0, at.x, at.y);
        XCloseDisplay (display);
    }
}
} // namespace solvark::testing
