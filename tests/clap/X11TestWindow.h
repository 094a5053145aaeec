#pragma once

#include <cstdint>

namespace solvark::testing
{
/** A host's top-level X11 window for editor tests, with the non-fatal X error handler
    every host installs. Counts X errors other than BadAtom: a bare Xvfb has no window
    manager, so queries of the window manager's atoms fail there. */
class X11TestWindow
{
public:
    X11TestWindow (int width, int height);
    ~X11TestWindow();

    bool isOpen() const { return display != nullptr; }
    std::uintptr_t handle() const { return window; }
    /** The window's own connection (an Xlib Display). */
    void* connection() const { return display; }
    int childCount() const;
    int errors() const;

private:
    void* display = nullptr;
    std::uintptr_t window = 0;
    void* previousHandler = nullptr;
};
} // namespace solvark::testing
