#include "KnobPainter.h"

#include "Shading.h"

namespace artwork::knobs
{
namespace
{
    constexpr float capRadius = 0.72f;
    constexpr float grooveRadius = 0.755f;
    constexpr float knurlRadius = 0.88f;
    const float lightAngle = std::atan2 (lightDirection.y, lightDirection.x);

    /** The parts that do not change with rotation, rendered per pixel. */
    juce::Image renderBody (const Part& knob, int density)
    {
        const auto area = knob.frameArea();
        const auto d = (float) density;
        const auto c = axis (knob) - area.getPosition().toFloat();
        const auto R = knob.radius;
        const auto px = 1.0f / d;
        juce::Image image (juce::Image::ARGB, area.getWidth() * density, area.getHeight() * density, true);

        shadePixels (
            image,
            [&] (float x, float y)
            {
                const auto dx = x / d - c.x;
                const auto dy = y / d - c.y;
                const auto r = std::sqrt (dx * dx + dy * dy);
                const auto alpha = juce::jlimit (0.0f, 1.0f, (R - r) / px + 0.5f);

                if (alpha <= 0.0f)
                    return juce::Colours::transparentBlack;

                const auto theta = std::atan2 (dy, dx);
                const auto facing = std::cos (theta - lightAngle);
                const auto rn = r / R;

                // Black anodised skirt: a cone falling away from the cap, with a sheen towards the light.
                const auto slope = smoothStep (grooveRadius, 1.0f, rn);
                const auto sheen = std::pow (juce::jmax (0.0f, facing), 3.0f);
                auto skirt =
                    scaled (juce::Colour (0xff1d2129), 0.85f + 0.35f * facing + 1.1f * sheen * (1.0f - slope * 0.5f));
                const auto rim = smoothStep (0.95f, 0.99f, rn);
                skirt = skirt.interpolatedWith (scaled (juce::Colour (0xff59606e), 0.8f + 0.7f * facing), rim * 0.7f);

                // Spun aluminium top with the bow-tie highlight along the light's axis.
                const auto along = std::pow (std::cos (theta - lightAngle), 2.0f);
                const auto rings = hashNoise ((std::uint32_t) (r * d * 1.7f), 1u, 3u) * 0.03f +
                                   hashNoise ((std::uint32_t) (r * d * 0.4f), 2u, 9u) * 0.02f;
                auto top = scaled (juce::Colour (0xffb9bec8),
                                   0.80f + 0.34f * std::pow (along, 3.0f) + 0.08f * facing + rings - 0.10f * rn);

                // Chamfered edge of the cap: bright towards the light.
                const auto chamfer = smoothStep (capRadius - 0.07f, capRadius - 0.05f, rn);
                top = top.interpolatedWith (scaled (juce::Colour (0xffa6acb8), 0.82f + 0.45f * facing), chamfer);

                const auto toSkirt = smoothStep (capRadius - px / R, capRadius + px / R, rn);
                auto colour = top.interpolatedWith (skirt, toSkirt);

                // A dark groove where the cap meets the skirt.
                const auto groove = 1.0f - std::abs (rn - grooveRadius) / 0.018f;
                colour = colour.interpolatedWith (juce::Colour (0xff07080b), juce::jlimit (0.0f, 1.0f, groove) * 0.8f);

                return colour.withAlpha (alpha);
            });
        return image;
    }

    void drawTurningParts (juce::Graphics& g, juce::Point<float> c, float R, float angle)
    {
        const auto ribs = R > 40.0f ? 60 : 28;
        const auto ribWidth = juce::MathConstants<float>::twoPi * R / (float) ribs * 0.32f;

        for (int i = 0; i < ribs; ++i)
        {
            const auto a = angle + juce::MathConstants<float>::twoPi * (float) i / (float) ribs;
            const juce::Point<float> dir (std::sin (a), -std::cos (a));
            const auto side = juce::Point<float> (-dir.y, dir.x) * (ribWidth * 0.5f);
            const auto facing = dir.x * lightDirection.x + dir.y * lightDirection.y;
            const auto from = c + dir * (R * knurlRadius);
            const auto to = c + dir * (R * 0.985f);

            g.setColour (juce::Colours::black.withAlpha (0.55f));
            g.drawLine ({from + side, to + side}, ribWidth * 0.6f);
            g.setColour (juce::Colours::white.withAlpha (0.07f + 0.3f * juce::jmax (0.0f, facing)));
            g.drawLine ({from - side, to - side}, ribWidth * 0.5f);
        }

        const juce::Point<float> dir (std::sin (angle), -std::cos (angle));
        const juce::Point<float> across (-dir.y, dir.x);

        // Amber index line on the skirt.
        const auto w = juce::jmax (1.1f, R * 0.06f);
        juce::Path index;
        index.startNewSubPath (c + dir * (R * 0.79f));
        index.lineTo (c + dir * (R * 0.975f));
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.strokePath (index,
                      juce::PathStrokeType (w + 0.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (juce::Colour (0xffefb04a));
        g.strokePath (index, juce::PathStrokeType (w, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        // Engraved pointer groove on the cap: dark cut with a lit lower edge.
        const auto gw = juce::jmax (0.9f, R * 0.045f);
        const auto a0 = c + dir * (R * 0.22f);
        const auto a1 = c + dir * (R * (capRadius - 0.09f));
        const auto lit =
            across * (gw * 0.45f * (across.x * lightDirection.x + across.y * lightDirection.y > 0 ? -1.0f : 1.0f));
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.drawLine ({a0 + lit, a1 + lit}, gw * 0.6f);
        g.setColour (juce::Colour (0xff23262d));
        g.drawLine ({a0, a1}, gw);
    }
} // namespace

juce::Point<float> axis (const Part& knob) { return knob.centre; }

float frameAngle (int frame, int frames)
{
    const auto t = frames > 1 ? (float) frame / (float) (frames - 1) : 0.0f;
    return juce::degreesToRadians (-135.0f + 270.0f * t);
}

juce::Image renderShadow (const Part& knob, int density)
{
    const auto d = (float) density;
    const auto R = knob.radius;
    const auto c = axis (knob) - knob.shadowBox.getPosition().toFloat();
    const auto contact = c + juce::Point<float> (0.5f, 0.9f);
    const auto soft = c + juce::Point<float> (2.5f + 0.12f * R, 3.5f + 0.18f * R);
    juce::Image image (juce::Image::ARGB, knob.shadowBox.getWidth() * density, knob.shadowBox.getHeight() * density,
                       true);

    shadePixels (image,
                 [&] (float x, float y)
                 {
                     const juce::Point<float> p (x / d, y / d);
                     const auto a1 = 0.55f * softDisc (p.getDistanceFrom (contact), R + 0.6f, 2.2f + R * 0.03f);
                     const auto a2 = 0.55f * softDisc (p.getDistanceFrom (soft), R * 1.0f, R * 0.5f + 4.0f);
                     const auto alpha = 1.0f - (1.0f - a1) * (1.0f - a2);
                     return juce::Colour (0xff03050a).withAlpha (alpha);
                 });
    return image;
}

juce::Image renderStrip (const Part& knob, int density, const juce::Image& scene)
{
    const auto area = knob.frameArea();
    const auto fw = area.getWidth() * density;
    const auto fh = area.getHeight() * density;
    const auto body = renderBody (knob, density);
    const auto backdrop = scene.getClippedImage (area * density);
    const auto c = axis (knob) - area.getPosition().toFloat();

    juce::Image strip (juce::Image::RGB, fw, fh * knob.frames, false);
    juce::Graphics g (strip);

    for (int frame = 0; frame < knob.frames; ++frame)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, frame * fh, fw, fh);
        g.setOrigin (0, frame * fh);
        g.drawImageAt (backdrop, 0, 0);
        g.drawImageAt (body, 0, 0);
        g.addTransform (juce::AffineTransform::scale ((float) density));
        drawTurningParts (g, c, knob.radius, frameAngle (frame, knob.frames));
    }

    return strip;
}
} // namespace artwork::knobs
