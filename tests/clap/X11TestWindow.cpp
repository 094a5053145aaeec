#include "X11TestWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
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

X11TestWindow::X11TestWindow (int width, int height, int x, int y)
{
    if (std::getenv ("DISPLAY") == nullptr)
        return;
    auto* d = XOpenDisplay (nullptr);
    if (d == nullptr)
        return;
    display = d;
    errorCount = 0;
    previousHandler = reinterpret_cast<void*> (XSetErrorHandler (countError));
    window = XCreateSimpleWindow (d, DefaultRootWindow (d), x, y, (unsigned) width, (unsigned) height, 0, 0, 0);
    if (x != 0 || y != 0)
    {
        XSizeHints hints{};
        hints.flags = USPosition | PPosition;
        hints.x = x;
        hints.y = y;
        XSetWMNormalHints (d, window, &hints);
    }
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

void X11TestWindow::readKeys()
{
    if (auto* d = static_cast<Display*> (display))
        XSelectInput (d, window, KeyPressMask);
}

std::string X11TestWindow::typed()
{
    auto* d = static_cast<Display*> (display);
    if (d == nullptr)
        return text;
    XSync (d, False);
    while (XPending (d) > 0)
    {
        XEvent event{};
        XNextEvent (d, &event);
        char buffer[8] = {};
        KeySym keysym = 0;
        if (event.type == KeyPress)
            text.append (buffer,
                         (size_t) std::max (0, XLookupString (&event.xkey, buffer, sizeof (buffer), &keysym, nullptr)));
    }
    return text;
}
} // namespace solvark::testing
