#include "PanelGeometry.h"

#include <cmath>
#include <stdexcept>

namespace artwork
{
namespace
{
    /** A short or missing array is a broken layout file: stop the build rather than read past it. */
    float num (const juce::var& array, int index)
    {
        const auto* elements = array.getArray();

        if (elements == nullptr || !juce::isPositiveAndBelow (index, elements->size()))
            throw std::runtime_error ("layout array too short or missing");

        return (float) (double) elements->getReference (index);
    }

    juce::Rectangle<int> cornerRect (const juce::var& array)
    {
        const auto x0 = (int) num (array, 0);
        const auto y0 = (int) num (array, 1);
        return {x0, y0, (int) num (array, 2) - x0, (int) num (array, 3) - y0};
    }

    juce::Rectangle<float> rect (const juce::var& array)
    {
        return {num (array, 0), num (array, 1), num (array, 2), num (array, 3)};
    }
} // namespace

const Part& PanelGeometry::part (const juce::String& name) const
{
    for (const auto& p : parts)
        if (p.name == name)
            return p;

    throw std::runtime_error (("no part " + name).toStdString());
}

float PanelGeometry::needleAngle (float levelDb) const
{
    const auto lin = std::pow (10.0f, levelDb / 20.0f);
    const auto t = juce::jlimit (0.0f, 1.0f, (lin - 0.1f) / (std::pow (10.0f, 0.15f) - 0.1f));
    return (angle0 + t * angleSpan) * 0.017453292f;
}

PanelGeometry PanelGeometry::fromJson (const juce::var& layout)
{
    if (!layout.isObject())
        throw std::runtime_error ("layout is not a JSON object");

    PanelGeometry g;
    g.width = (int) num (layout["size"], 0);
    g.height = (int) num (layout["size"], 1);
    g.needleBox = cornerRect (layout["needle"]["box"]);
    const auto& vu = layout["vu"];
    g.pivot = {num (vu["pivot"], 0), num (vu["pivot"], 1)};
    g.angle0 = (float) (double) vu["angle0"];
    g.angleSpan = (float) (double) vu["angleSpan"];
    g.face = rect (vu["face"]);
    g.plate = rect (layout["plate"]);

    if (const auto* keys = layout["keys"].getArray())
        for (const auto& k : *keys)
            g.keys.push_back (rect (k));

    if (const auto* parts = layout["parts"].getDynamicObject())
    {
        for (const auto& entry : parts->getProperties())
        {
            const auto& v = entry.value;
            Part p;
            p.name = entry.name.toString();
            p.kind = v["kind"].toString();
            p.frames = juce::jmax (1, (int) v["frames"]);
            p.box = cornerRect (v["box"]);
            p.bleed = (int) v["bleed"];

            if (p.kind == "knob")
            {
                p.centre = {num (v["centre"], 0), num (v["centre"], 1)};
                p.radius = (float) (double) v["radius"];
                p.shadowBox = cornerRect (v["shadowBox"]);
            }

            g.parts.push_back (p);
        }
    }

    return g;
}
} // namespace artwork
