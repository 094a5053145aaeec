// Prints how many glyphs of light text an area of the screen shows and how wide they span:
//   glyphs X Y WIDTH HEIGHT   ->   "<glyphs> <span>"
// A glyph is a run of columns holding a light pixel; the value field draws light text on a dark box.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

int main (int argc, char** argv)
{
    if (argc < 5)
        return 2;
    Display* display = XOpenDisplay (NULL);
    if (display == NULL)
        return 1;
    const int x = atoi (argv[1]), y = atoi (argv[2]), w = atoi (argv[3]), h = atoi (argv[4]);
    XImage* image =
        XGetImage (display, DefaultRootWindow (display), x, y, (unsigned) w, (unsigned) h, AllPlanes, ZPixmap);
    if (image == NULL)
        return 1;
    int glyphs = 0, first = -1, last = -1, inGlyph = 0;
    for (int i = 0; i < w; ++i)
    {
        int light = 0;
        for (int j = 0; j < h && !light; ++j)
        {
            const unsigned long p = XGetPixel (image, i, j);
            light = ((p >> 16) & 255) > 170 && ((p >> 8) & 255) > 170 && (p & 255) > 170;
        }
        if (light && !inGlyph)
            ++glyphs;
        if (light)
        {
            last = i;
            if (first < 0)
                first = i;
        }
        inGlyph = light;
    }
    printf ("%d %d\n", glyphs, first < 0 ? 0 : last - first + 1);
    XDestroyImage (image);
    XCloseDisplay (display);
    return 0;
}
