#include "editor/PanelLayout.h"

#include <algorithm>
#include <cmath>

namespace solvark::ui
{
namespace
{
    /** Missing elements and non-arrays read as 0: juce::var's own indexing would read past the array. */
    float element (const juce::var& array, int index)
    {
        const auto* elements = array.getArray();

        if (elements == nullptr || !juce::isPositiveAndBelow (index, elements->size()))
            return 0.0f;

        return (float) (double) elements->getReference (index);
    }
} // namespace

juce::Point<float> layoutPoint (const juce::var& array) { return {element (array, 0), element (array, 1)}; }

juce::Rectangle<float> layoutRect (const juce::var& array)
{
    return {element (array, 0), element (array, 1), element (array, 2), element (array, 3)};
}

juce::Rectangle<float> layoutCornerRect (const juce::var& array)
{
    const auto x0 = element (array, 0);
    const auto y0 = element (array, 1);
    return {x0, y0, element (array, 2) - x0, element (array, 3) - y0};
}

juce::Rectangle<float> knobBounds (const juce::var& parts, const char* name)
{
    const auto& part = parts[name];
    const auto centre = layoutPoint (part["centre"]);
    const auto half = (float) (double) part["radius"] * 1.15f;
    return {centre.x - half, centre.y - half, 2.0f * half, 2.0f * half};
}

bool hasNumbers (const juce::var& array, int count)
{
    const auto* elements = array.getArray();

    if (elements == nullptr || elements->size() < count)
        return false;

    return std::all_of (elements->begin(), elements->begin() + count,
                        [] (const juce::var& v) { return v.isInt() || v.isInt64() || v.isDouble(); });
}

float vuAngle (const juce::var& vu, float levelDb)
{
    const auto lin = std::pow (10.0f, levelDb / 20.0f);
    const auto t = juce::jlimit (0.0f, 1.0f, (lin - 0.1f) / (std::pow (10.0f, 0.15f) - 0.1f));
    return ((float) (double) vu["angle0"] + t * (float) (double) vu["angleSpan"]) * 0.017453292f;
}
} // namespace solvark::ui
