#include "X11Screenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cmath>
#include <fstream>
#include <unistd.h>

namespace solvark::testing
{
juce::Image grabX11Image (void* connection, std::uintptr_t window, juce::Rectangle<int> area)
{
    auto* display = static_cast<Display*> (connection);
    auto* image = XGetImage (display, (::Window) window, area.getX(), area.getY(), (unsigned) area.getWidth(),
                             (unsigned) area.getHeight(), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};

    juce::Image result (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    {
        const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto p = XGetPixel (image, x, y);
                pixels.setPixelColour (x, y,
                                       juce::Colour ((juce::uint8) ((p & image->red_mask) >> 16),
                                                     (juce::uint8) ((p & image->green_mask) >> 8),
                                                     (juce::uint8) (p & image->blue_mask)));
            }
    }
    XDestroyImage (image);
    return result;
}

juce::Image captureX11Window (std::uintptr_t window)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};

    juce::Image result;
    XWindowAttributes attributes{};
    XSync (display, False);

    if (XGetWindowAttributes (display, (::Window) window, &attributes) != 0)
        result = grabX11Image (display, window, {attributes.width, attributes.height});

    XCloseDisplay (display);
    return result;
}

bool showsMarks (const juce::Image& image)
{
    if (!image.isValid())
        return false;
    const auto flat = image.getPixelAt (0, 0).getBrightness();
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (std::abs (image.getPixelAt (x, y).getBrightness() - flat) > 0.2f)
                return true;
    return false;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    if (!image.isValid() || !file.getParentDirectory().createDirectory())
        return false;

    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

std::int64_t residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    std::int64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (std::int64_t) sysconf (_SC_PAGESIZE);
}
} // namespace solvark::testing
