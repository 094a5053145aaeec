#include "X11TestWindow.h"

#include <X11/Xlib.h>
#include <cstdlib>

namespace solvark::testing
{
namespace
{
    int errorCount = 0;

    int countError (Display*, XErrorEvent* e)
    {
        if (e->error_code != BadAtom)
            ++errorCount;
        return 0;
    }
} // namespace

X11TestWindow::X11TestWindow (int width, int height)
{
    if (std::getenv ("DISPLAY") == nullptr)
        return;
    auto* d = XOpenDisplay (nullptr);
    if (d == nullptr)
        return;
    display = d;
    errorCount = 0;
    previousHandler = reinterpret_cast<void*> (XSetErrorHandler (countError));
    window = XCreateSimpleWindow (d, DefaultRootWindow (d), 0, 0, (unsigned) width, (unsigned) height, 0, 0, 0);
    XMapWindow (d, window);
    XSync (d, False);
}

X11TestWindow::~X11TestWindow()
{
    if (display == nullptr)
        return;
    auto* d = static_cast<Display*> (display);
    XDestroyWindow (d, window);
    XSync (d, False);
    XSetErrorHandler (reinterpret_cast<XErrorHandler> (previousHandler));
    XCloseDisplay (d);
}

int X11TestWindow::childCount() const
{
    auto* d = static_cast<Display*> (display);
    XSync (d, False);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    XQueryTree (d, window, &root, &parent, &children, &count);
    if (children != nullptr)
        XFree (children);
    return (int) count;
}

int X11TestWindow::errors() const { return errorCount; }
} // namespace solvark::testing
