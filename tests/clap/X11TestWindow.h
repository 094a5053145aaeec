#pragma once

#include <cstdint>
#include <string>

namespace solvark::testing
{
/** A host's top-level X11 window for editor tests, with the non-fatal X error handler
    every host installs. Counts X errors other than BadAtom: a bare Xvfb has no window
    manager, so queries of the window manager's atoms fail there. */
class X11TestWindow
{
public:
    /** At a place of the screen the window manager keeps, when one is given. */
    X11TestWindow (int width, int height, int x = 0, int y = 0);
    ~X11TestWindow();

    bool isOpen() const { return display != nullptr; }
    std::uintptr_t handle() const { return window; }
    /** The window's own connection (an Xlib Display). */
    void* connection() const { return display; }
    int childCount() const;
    int errors() const;
    /** From now on the window's keys are kept for typed(). */
    void readKeys();
    /** The text the keys that reached the window since readKeys() make. Only read here: nothing else of
        the window's handles a click, the focus or a key, as a host whose main thread is busy does not. */
    std::string typed();

private:
    void* display = nullptr;
    std::uintptr_t window = 0;
    void* previousHandler = nullptr;
    std::string text;
};
} // namespace solvark::testing
