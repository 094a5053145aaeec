#pragma once

#include "support/MessageLoop.h"
#include "support/OfflineHost.h"

#include <cmath>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>

namespace tavu::testing
{
/** What a component asks to repaint, its children's requests included: every request passes here on its
    way to the window, while what the window system repaints on its own (an expose as another program's
    window leaves it, a busy X server's late first frame) never does, so a count of them depends on the
    component alone. */
class RepaintRequests : public juce::CachedComponentImage
{
public:
    /** Records the component's requests from now on; the component owns the recorder. */
    static RepaintRequests& attach (juce::Component& component)
    {
        auto* recorder = new RepaintRequests (component);
        component.setCachedComponentImage (recorder);
        return *recorder;
    }

    // Painted as without a recorder (a window's own component never paints through it).
    void paint (juce::Graphics& g) override { component.paintEntireComponent (g, false); }
    bool invalidateAll() override { return invalidate (component.getLocalBounds()); }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.add (area);
        return true;
    }
    void releaseResources() override {}

    int count() const { return areas.getNumRectangles(); }

    juce::RectangleList<int> areas;

private:
    explicit RepaintRequests (juce::Component& c) : component (c) {}

    juce::Component& component;
};

/** A cleared ARGB image of the given size, painted by the function. */
inline juce::Image paintImage (int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    paint (g);
    return image;
}

/** A component painted (with its children) into a cleared image of its size. */
inline juce::Image paintComponent (juce::Component& component)
{
    return paintImage (component.getWidth(), component.getHeight(),
                       [&] (juce::Graphics& g) { component.paintEntireComponent (g, true); });
}

inline bool sameRgb (juce::Colour a, juce::Colour b, int tolerance = 1)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

inline bool sameArgb (juce::Colour a, juce::Colour b, int tolerance = 1)
{
    return sameRgb (a, b, tolerance) && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

/** The largest alpha byte inside an area of an image. */
inline int maxAlpha (const juce::Image& image, juce::Rectangle<int> area)
{
    int result = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            result = juce::jmax (result, (int) image.getPixelAt (x, y).getAlpha());
    return result;
}

/** How many pixels of an area have the colour's red, green and blue (within tolerance) at least at minAlpha. */
inline int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int minAlpha = 250,
                        int tolerance = 2)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            if (p.getAlpha() >= minAlpha && sameRgb (p, colour, tolerance))
                ++count;
        }
    return count;
}

/** The bounds of every pixel with a non-zero alpha. */
inline juce::Rectangle<int> inkBounds (const juce::Image& image)
{
    juce::Rectangle<int> bounds;
    bool any = false;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                const juce::Rectangle<int> p (x, y, 1, 1);
                bounds = any ? bounds.getUnion (p) : p;
                any = true;
            }
    return bounds;
}

/** Relative luminance of an opaque colour, 0 (black) to 1 (white). */
inline double luminance (juce::Colour c)
{
    const auto linear = [] (juce::uint8 byte)
    {
        const auto v = byte / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow ((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
}

/** How readable the text inside an area is: the contrast ratio (1 to 21) of the pixel that differs most in
    luminance from the area's commonest colour, its background. Readable text needs 4.5 or more. */
inline double textContrast (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    std::map<juce::uint32, int> counts;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ++counts[image.getPixelAt (x, y).getARGB()];
    if (counts.empty())
        return 1.0;
    const auto background = std::max_element (counts.begin(), counts.end(),
                                              [] (const auto& a, const auto& b) { return a.second < b.second; })
                                ->first;
    const auto lb = luminance (juce::Colour (background));
    double best = 1.0;
    for (const auto& [argb, count] : counts)
    {
        const auto l = luminance (juce::Colour (argb));
        best = juce::jmax (best, (juce::jmax (l, lb) + 0.05) / (juce::jmin (l, lb) + 0.05));
    }
    return best;
}

/** Runs the message loop until the condition holds, for as long as a busy machine may need. */
inline bool pumpUntil (const std::function<bool()>& condition)
{
    return solvark::testing::runMessageLoopUntil (condition, 20000);
}

/** A left-button press at a position of the component, as the component would receive it. */
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                      juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier,
                                      bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                             now, position, now, 1, dragged);
}

/** The open popup menu's window (the last one opened, so a sub-menu over its parent). */
inline juce::Component* openMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isVisible())
            return c;
    return nullptr;
}

/** Screen pixels per unit of the component's own: for a window its size on the X server against its
    width, for a child what its transforms make of it. */
inline float screenScale (juce::Component& component)
{
    if (component.isOnDesktop())
        if (auto* peer = component.getPeer())
            return (float) peer->getBounds().getWidth() / (float) component.getWidth();
    return (float) component.getScreenBounds().getWidth() / (float) component.getWidth();
}

inline bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace tavu::testing
