// Prints the X input focus and the window manager's active window whenever either changes (polled
// every 2 ms), with the wall-clock time.
#include <X11/Xlib.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

static double now (void)
{
    struct timespec t;
    clock_gettime (CLOCK_REALTIME, &t);
    return (double) t.tv_sec + (double) t.tv_nsec / 1e9;
}

int main (void)
{
    Display* display = XOpenDisplay (NULL);
    if (display == NULL)
        return 1;
    const Atom activeAtom = XInternAtom (display, "_NET_ACTIVE_WINDOW", False);
    Window lastFocus = 1, lastActive = 1;
    for (;;)
    {
        Window focus = 0, active = 0;
        int revert = 0;
        XGetInputFocus (display, &focus, &revert);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = NULL;
        if (XGetWindowProperty (display, DefaultRootWindow (display), activeAtom, 0, 1, False, AnyPropertyType, &type,
                                &format, &count, &after, &data) == Success &&
            data != NULL)
        {
            active = *(Window*) data;
            XFree (data);
        }
        if (focus != lastFocus || active != lastActive)
        {
            printf ("%.3f focus 0x%lx active 0x%lx\n", now(), focus, active);
            fflush (stdout);
            lastFocus = focus;
            lastActive = active;
        }
        usleep (2000);
    }
}
