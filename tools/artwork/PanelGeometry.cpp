#include "PanelGeometry.h"

#include "editor/PanelLayout.h"

#include <stdexcept>

namespace artwork
{
namespace
{
    /** A short or missing array is a broken layout file: stop the build rather than draw from zeros. */
    const juce::var& require (const juce::var& array, int count)
    {
        if (!solvark::ui::hasNumbers (array, count))
            throw std::runtime_error ("layout array too short or missing");

        return array;
    }

    juce::Rectangle<int> cornerRect (const juce::var& array)
    {
        return solvark::ui::layoutCornerRect (require (array, 4)).toNearestInt();
    }
} // namespace

const Part& PanelGeometry::part (const juce::String& name) const
{
    for (const auto& p : parts)
        if (p.name == name)
            return p;

    throw std::runtime_error (("no part " + name).toStdString());
}

float PanelGeometry::needleAngle (float levelDb) const { return solvark::ui::vuAngle (vu, levelDb); }

PanelGeometry PanelGeometry::fromJson (const juce::var& layout)
{
    using namespace solvark::ui;

    if (!layout.isObject())
        throw std::runtime_error ("layout is not a JSON object");

    PanelGeometry g;
    const auto size = layoutPoint (require (layout["size"], 2)).toInt();
    g.width = size.x;
    g.height = size.y;
    g.needleBox = cornerRect (layout["needle"]["box"]);
    g.vu = layout["vu"];
    g.pivot = layoutPoint (require (g.vu["pivot"], 2));
    g.face = layoutRect (require (g.vu["face"], 4));
    g.plate = layoutRect (require (layout["plate"], 4));

    if (const auto* keys = layout["keys"].getArray())
        for (const auto& k : *keys)
            g.keys.push_back (layoutRect (require (k, 4)));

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
                p.centre = layoutPoint (require (v["centre"], 2));
                p.radius = (float) (double) v["radius"];
                p.shadowBox = cornerRect (v["shadowBox"]);
            }

            g.parts.push_back (p);
        }
    }

    return g;
}
} // namespace artwork
