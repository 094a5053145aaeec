#include "PanelPainter.h"

#include "KnobPainter.h"
#include "MeterPainter.h"
#include "Shading.h"
#include "kit/Fonts.h"

namespace artwork::panel
{
namespace
{
    const char* const modeNames[] = {"VOX", "VOX AIR", "DRUMS", "ROOM", "BASS", "GUITAR", "BUS", "MASTER"};

    /** Text cut into the paint: the cut's upper-left wall is in shadow, its lower-right lip catches light. */
    void engrave (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> area,
                  juce::Colour colour, juce::Justification just = juce::Justification::centred)
    {
        g.setFont (font);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        drawText (g, text, area.translated (-0.45f, -0.45f), just);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        drawText (g, text, area.translated (0.5f, 0.55f), just);
        g.setColour (colour);
        drawText (g, text, area, just);
    }

    void engraveLine (juce::Graphics& g, juce::Line<float> line, float width, juce::Colour colour)
    {
        const juce::Point<float> cut (-0.4f, -0.4f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawLine ({line.getStart() + cut, line.getEnd() + cut}, width);
        g.setColour (colour);
        g.drawLine (line, width);
    }

    void groove (juce::Graphics& g, juce::Line<float> line)
    {
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.drawLine (line, 1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.09f));
        g.drawLine (line.getStartX() + 1.0f, line.getStartY() + 1.0f, line.getEndX() + 1.0f, line.getEndY() + 1.0f,
                    1.0f);
    }

    void softShadow (juce::Graphics& g, const juce::Path& shape, juce::Point<float> offset, float spread, float alpha)
    {
        constexpr int steps = 6;

        for (int i = steps; i > 0; --i)
        {
            const auto grow = spread * (float) i / (float) steps;
            auto p = shape;
            const auto b = p.getBounds();
            p.applyTransform (juce::AffineTransform::translation (-b.getCentreX(), -b.getCentreY())
                                  .scaled ((b.getWidth() + 2.0f * grow) / juce::jmax (1.0f, b.getWidth()),
                                           (b.getHeight() + 2.0f * grow) / juce::jmax (1.0f, b.getHeight()))
                                  .translated (b.getCentreX() + offset.x, b.getCentreY() + offset.y));
            g.setColour (juce::Colours::black.withAlpha (alpha / (float) steps));
            g.fillPath (p);
        }
    }

    void screw (juce::Graphics& g, juce::Point<float> c, float r, float slotAngle)
    {
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.fillEllipse (
            juce::Rectangle<float> (2.0f * r + 1.4f, 2.0f * r + 1.4f).withCentre (c + juce::Point<float> (0.5f, 0.6f)));
        juce::ColourGradient head (juce::Colour (0xffd7dbe2), c.x - r, c.y - r, juce::Colour (0xff4b5160), c.x + r,
                                   c.y + r, false);
        head.addColour (0.5, juce::Colour (0xff8d94a2));
        g.setGradientFill (head);
        g.fillEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (c));
        juce::Path hex;
        hex.addPolygon (c, 6, r * 0.42f, slotAngle);
        g.setColour (juce::Colour (0xff1a1d24));
        g.fillPath (hex);
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        g.strokePath (hex, juce::PathStrokeType (0.4f), juce::AffineTransform::translation (0.3f, 0.3f));
    }

    void knobScale (juce::Graphics& g, const Part& knob, int ticks, float inner, float outer, float major)
    {
        const auto c = knobs::axis (knob);

        for (int i = 0; i < ticks; ++i)
        {
            const auto a = knobs::frameAngle (i, ticks);
            const auto isMajor = (i % 2 == 0) || ticks <= 11;
            const auto r1 = isMajor ? outer + major : outer;
            engraveLine (g, {polar (c, inner, a), polar (c, r1, a)}, isMajor ? 1.1f : 0.8f,
                         isMajor ? ink.withAlpha (0.85f) : inkMuted.withAlpha (0.8f));
        }
    }

    void endLabels (juce::Graphics& g, const Part& knob, float radius, const juce::String& left,
                    const juce::String& right)
    {
        const auto c = knobs::axis (knob);
        const auto f = label (8.5f, 0.1f);
        const auto l = polar (c, radius, knobs::frameAngle (0, 2));
        const auto r = polar (c, radius, knobs::frameAngle (1, 2));
        engrave (g, left, f, juce::Rectangle<float> (30.0f, 10.0f).withCentre (l + juce::Point<float> (-4.0f, 3.0f)),
                 inkMuted);
        engrave (g, right, f, juce::Rectangle<float> (30.0f, 10.0f).withCentre (r + juce::Point<float> (4.0f, 3.0f)),
                 inkMuted);
    }

    void title (juce::Graphics& g, const Part& knob, const juce::String& text, float above)
    {
        const auto c = knobs::axis (knob);
        engrave (g, text, label (11.0f, 0.2f), juce::Rectangle<float> (80.0f, 12.0f).withCentre ({c.x, c.y - above}),
                 ink);
    }

    void paintPlate (juce::Graphics& g, juce::Rectangle<float> plate)
    {
        juce::Path shape;
        shape.addRoundedRectangle (plate, 2.5f);
        softShadow (g, shape, {1.0f, 1.6f}, 1.5f, 0.6f);
        juce::ColourGradient metal (juce::Colour (0xffdcd6c8), plate.getX(), plate.getY(), juce::Colour (0xff9d978a),
                                    plate.getRight(), plate.getBottom(), false);
        metal.addColour (0.45, juce::Colour (0xffc4beb0));
        g.setGradientFill (metal);
        g.fillPath (shape);

        // Fine horizontal brushing on the plate.
        for (float y = plate.getY() + 0.5f; y < plate.getBottom(); y += 0.5f)
        {
            const auto n = hashNoise ((std::uint32_t) (y * 8.0f), 4u, 21u);
            g.setColour ((n > 0 ? juce::Colours::white : juce::Colours::black).withAlpha (std::abs (n) * 0.07f));
            g.fillRect (plate.getX() + 1.0f, y, plate.getWidth() - 2.0f, 0.5f);
        }

        g.setColour (juce::Colours::white.withAlpha (0.55f));
        g.drawLine (plate.getX() + 2.0f, plate.getY() + 0.5f, plate.getRight() - 2.0f, plate.getY() + 0.5f, 0.8f);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.drawLine (plate.getX() + 2.0f, plate.getBottom() - 0.4f, plate.getRight() - 2.0f, plate.getBottom() - 0.4f,
                    0.8f);

        screw (g, {plate.getX() + 7.0f, plate.getCentreY()}, 2.6f, 0.3f);
        screw (g, {plate.getRight() - 7.0f, plate.getCentreY()}, 2.6f, 1.1f);

        const auto text = plate.reduced (14.0f, 2.0f).translated (0.0f, 0.5f);
        const auto f = label (17.0f, 0.32f, tavu::condensedBlack);
        g.setFont (f);
        g.setColour (juce::Colours::white.withAlpha (0.6f));
        drawText (g, "SOLVARK", text.translated (0.5f, 0.6f), juce::Justification::centred);
        g.setColour (juce::Colour (0xff1c2233));
        drawText (g, "SOLVARK", text, juce::Justification::centred);
    }

    void paintKey (juce::Graphics& g, juce::Rectangle<float> key, const juce::String& text, bool pressed,
                   float textHeight)
    {
        // The well the key sits in.
        const auto well = key.expanded (2.5f);
        g.setColour (juce::Colour (0xff06080d));
        g.fillRoundedRectangle (well, 3.5f);
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        g.drawRoundedRectangle (well.expanded (0.5f).translated (0.3f, 0.4f), 4.0f, 0.6f);

        const auto cap = key.reduced (0.5f).translated (0.0f, pressed ? 0.9f : 0.0f);
        juce::Path shape;
        shape.addRoundedRectangle (cap, 2.6f);

        if (!pressed)
            softShadow (g, shape, {0.8f, 1.6f}, 1.4f, 0.8f);

        const auto top = pressed ? juce::Colour (0xff323a4d) : juce::Colour (0xff3d4559);
        const auto bottom = pressed ? juce::Colour (0xff1f2431) : juce::Colour (0xff262c3a);
        g.setGradientFill (
            juce::ColourGradient (top, cap.getX(), cap.getY(), bottom, cap.getX(), cap.getBottom(), false));
        g.fillPath (shape);

        // Backlit cap: the lit key glows warm from inside.
        if (pressed)
        {
            juce::ColourGradient glow (amber.withAlpha (0.34f), cap.getCentreX(), cap.getY() + 3.0f,
                                       amber.withAlpha (0.0f), cap.getCentreX(), cap.getBottom() + 6.0f, true);
            g.setGradientFill (glow);
            g.fillPath (shape);
        }

        // Sculpted face: lit top edge, darker lower lip.
        g.setColour (juce::Colours::white.withAlpha (pressed ? 0.1f : 0.2f));
        g.drawLine (cap.getX() + 2.5f, cap.getY() + 0.6f, cap.getRight() - 2.5f, cap.getY() + 0.6f, 0.9f);
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.drawLine (cap.getX() + 2.5f, cap.getBottom() - 0.5f, cap.getRight() - 2.5f, cap.getBottom() - 0.5f, 0.9f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.07f), cap.getX(), cap.getY(),
                                                 juce::Colours::transparentWhite, cap.getRight(), cap.getY(), false));
        g.fillRect (cap.withWidth (1.2f).reduced (0.0f, 2.0f).translated (0.4f, 0.0f));

        // Indicator window at the top of the cap.
        const auto led =
            juce::Rectangle<float> (cap.getWidth() * 0.36f, 2.4f).withCentre ({cap.getCentreX(), cap.getY() + 4.4f});
        g.setColour (juce::Colour (0xff0b0d12));
        g.fillRoundedRectangle (led.expanded (0.6f), 1.4f);

        if (pressed)
        {
            juce::ColourGradient halo (amber.withAlpha (0.55f), led.getCentreX(), led.getCentreY(),
                                       amber.withAlpha (0.0f), led.getCentreX() + led.getWidth() * 0.9f,
                                       led.getCentreY(), true);
            g.setGradientFill (halo);
            g.fillEllipse (led.expanded (led.getWidth() * 0.4f, 4.0f));
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xfffff0c8), led.getCentreX(), led.getCentreY(),
                                                     juce::Colour (0xffffb43c), led.getRight(), led.getCentreY(),
                                                     true));
        }
        else
        {
            g.setColour (juce::Colour (0xff3b2c17));
        }

        g.fillRoundedRectangle (led, 1.2f);

        const auto textArea = cap.withTrimmedTop (6.5f).withTrimmedBottom (1.0f);
        const auto f = label (textHeight, 0.07f);
        g.setFont (f);

        if (pressed)
        {
            g.setColour (amber.withAlpha (0.35f));
            drawText (g, text, textArea.translated (0.0f, 0.3f).expanded (0.4f), juce::Justification::centred);
            g.setColour (amberLight);
        }
        else
        {
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            drawText (g, text, textArea.translated (0.0f, 0.6f), juce::Justification::centred);
            g.setColour (ink.withAlpha (0.88f));
        }

        drawText (g, text, textArea, juce::Justification::centred);
    }

    void paintJewel (juce::Graphics& g, juce::Point<float> c, float bezel, float jewel, juce::Colour hue, bool lit)
    {
        juce::Path ring;
        ring.addEllipse (juce::Rectangle<float> (2.0f * bezel, 2.0f * bezel).withCentre (c));
        softShadow (g, ring, {0.9f, 1.4f}, 1.6f, 0.75f);

        juce::ColourGradient chrome (juce::Colour (0xffe6e9ee), c.x - bezel, c.y - bezel, juce::Colour (0xff3c414c),
                                     c.x + bezel * 0.8f, c.y + bezel, false);
        chrome.addColour (0.45, juce::Colour (0xff9aa1ad));
        g.setGradientFill (chrome);
        g.fillPath (ring);

        // Inner wall of the bezel, lit opposite to its outer face.
        const auto inner = juce::Rectangle<float> (2.0f * (jewel + 1.4f), 2.0f * (jewel + 1.4f)).withCentre (c);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2e36), inner.getX(), inner.getY(),
                                                 juce::Colour (0xffc9ced6), inner.getRight(), inner.getBottom(),
                                                 false));
        g.fillEllipse (inner);

        const auto glass = juce::Rectangle<float> (2.0f * jewel, 2.0f * jewel).withCentre (c);

        if (lit)
        {
            juce::ColourGradient core (hue.interpolatedWith (juce::Colours::white, 0.75f), c.x - jewel * 0.15f,
                                       c.y - jewel * 0.2f, scaled (hue, 0.75f), c.x + jewel, c.y + jewel, true);
            core.addColour (0.45, hue.interpolatedWith (juce::Colours::white, 0.25f));
            g.setGradientFill (core);
            g.fillEllipse (glass);

            // Light spilling onto the bezel.
            juce::ColourGradient halo (hue.withAlpha (0.45f), c.x, c.y, hue.withAlpha (0.0f), c.x + bezel + 2.0f, c.y,
                                       true);
            g.setGradientFill (halo);
            g.fillEllipse (juce::Rectangle<float> (2.0f * bezel + 4.0f, 2.0f * bezel + 4.0f).withCentre (c));
        }
        else
        {
            juce::ColourGradient dark (scaled (hue, 0.42f), c.x - jewel * 0.3f, c.y - jewel * 0.3f, scaled (hue, 0.12f),
                                       c.x + jewel, c.y + jewel, true);
            g.setGradientFill (dark);
            g.fillEllipse (glass);
            g.setColour (scaled (hue, 0.3f).withAlpha (0.6f));
            g.drawEllipse (glass.reduced (jewel * 0.35f), jewel * 0.12f);
        }

        // Specular highlight of the dome.
        const auto glint = juce::Rectangle<float> (jewel * 0.9f, jewel * 0.55f)
                               .withCentre (c + juce::Point<float> (-jewel * 0.32f, -jewel * 0.42f));
        g.setGradientFill (juce::ColourGradient (
            juce::Colours::white.withAlpha (lit ? 0.75f : 0.55f), glint.getCentreX(), glint.getY(),
            juce::Colours::white.withAlpha (0.0f), glint.getCentreX(), glint.getBottom(), false));
        g.fillEllipse (glint);
    }

    void paintToggle (juce::Graphics& g, juce::Point<float> c, bool on)
    {
        // Mounting washer and hex nut.
        juce::Path washer;
        washer.addEllipse (juce::Rectangle<float> (27.0f, 27.0f).withCentre (c));
        softShadow (g, washer, {1.0f, 1.6f}, 1.8f, 0.7f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffc5cad3), c.x - 13.0f, c.y - 13.0f,
                                                 juce::Colour (0xff3d424d), c.x + 13.0f, c.y + 13.0f, false));
        g.fillPath (washer);
        juce::Path nut;
        nut.addPolygon (c, 6, 10.0f, 0.26f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe9ecf1), c.x - 10.0f, c.y - 10.0f,
                                                 juce::Colour (0xff575d69), c.x + 10.0f, c.y + 10.0f, false));
        g.fillPath (nut);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.strokePath (nut, juce::PathStrokeType (0.6f));
        g.setColour (juce::Colour (0xff101218));
        g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (c));

        // The bat lever, thicker towards its tip, which is nearer to the eye.
        const auto dir = on ? -1.0f : 1.0f;
        const auto tip = c + juce::Point<float> (0.0f, dir * 21.5f);
        juce::Path lever;
        lever.startNewSubPath (c.x - 2.6f, c.y);
        lever.lineTo (c.x + 2.6f, c.y);
        lever.lineTo (tip.x + 3.6f, tip.y);
        lever.lineTo (tip.x - 3.6f, tip.y);
        lever.closeSubPath();
        lever.addEllipse (juce::Rectangle<float> (9.6f, 9.6f).withCentre (tip));

        softShadow (g, lever, {4.0f, on ? 5.0f : 3.0f}, 2.0f, 0.55f);
        juce::ColourGradient metal (juce::Colour (0xfff4f6f9), tip.x - 4.0f, tip.y, juce::Colour (0xff505662),
                                    tip.x + 4.5f, tip.y, false);
        metal.addColour (0.35, juce::Colour (0xffc3c8d1));
        g.setGradientFill (metal);
        g.fillPath (lever);
        g.setColour (juce::Colours::white.withAlpha (0.85f));
        g.fillEllipse (juce::Rectangle<float> (3.0f, 2.2f).withCentre (tip + juce::Point<float> (-1.6f, -1.8f)));
    }

} // namespace

void paintBase (juce::Graphics& g, const PanelGeometry& geo)
{
    const auto w = (float) geo.width;
    const auto h = (float) geo.height;

    // Bevelled edge of the front plate.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.22f), 0.0f, 0.0f,
                                             juce::Colours::transparentWhite, 0.0f, 3.0f, false));
    g.fillRect (0.0f, 0.0f, w, 3.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.14f), 0.0f, 0.0f,
                                             juce::Colours::transparentWhite, 3.0f, 0.0f, false));
    g.fillRect (0.0f, 0.0f, 3.0f, h);
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 0.0f, h - 4.0f,
                                             juce::Colours::black.withAlpha (0.55f), 0.0f, h, false));
    g.fillRect (0.0f, h - 4.0f, w, 4.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, w - 4.0f, 0.0f,
                                             juce::Colours::black.withAlpha (0.45f), w, 0.0f, false));
    g.fillRect (w - 4.0f, 0.0f, 4.0f, h);

    screw (g, {15.0f, 15.0f}, 5.0f, 0.2f);
    screw (g, {w - 15.0f, 15.0f}, 5.0f, 0.7f);
    screw (g, {15.0f, h - 15.0f}, 5.0f, 0.5f);
    screw (g, {w - 15.0f, h - 15.0f}, 5.0f, 0.9f);

    groove (g, {300.0f, 26.0f, 300.0f, 274.0f});
    groove (g, {742.0f, 26.0f, 742.0f, 274.0f});

    // The meter housing stands proud of the panel.
    juce::Path housing;
    housing.addRoundedRectangle (geo.part ("vu").box.toFloat().reduced (0.5f), 5.0f);
    softShadow (g, housing, {1.6f, 2.6f}, 2.5f, 0.8f);

    // Maker and model block.
    g.setColour (amber);
    g.fillRect (40.0f, 52.0f, 4.0f, 34.0f);
    engrave (g, "TAVU DSP", label (30.0f, 0.06f, tavu::condensedBlack), {52.0f, 48.0f, 220.0f, 30.0f}, ink,
             juce::Justification::centredLeft);
    engrave (g, "STEREO FET CHARACTER COMPRESSOR", label (9.5f, 0.24f, tavu::condensedSemiBold),
             {52.0f, 76.0f, 240.0f, 12.0f}, inkMuted, juce::Justification::centredLeft);

    // Mode section.
    engrave (g, "MODE", label (11.0f, 0.2f), {44.0f, 126.0f, 60.0f, 12.0f}, ink, juce::Justification::centredLeft);
    groove (g, {84.0f, 132.0f, 279.0f, 132.0f});
    juce::Path well;
    well.addRoundedRectangle (juce::Rectangle<float> (33.0f, 145.0f, 257.0f, 96.0f), 5.0f);
    g.setColour (juce::Colours::black.withAlpha (0.2f));
    g.fillPath (well);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.strokePath (well, juce::PathStrokeType (1.0f));
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.strokePath (well, juce::PathStrokeType (0.8f), juce::AffineTransform::translation (0.7f, 0.8f));

    // Knob scales and labels.
    const auto& amount = geo.part ("amount");
    const auto ac = knobs::axis (amount);
    knobScale (g, amount, 21, 70.0f, 74.0f, 3.5f);
    const auto digits = label (10.0f, 0.0f, tavu::condensedSemiBold);

    for (int i = 0; i <= 10; ++i)
        engrave (g, juce::String (i), digits,
                 juce::Rectangle<float> (16.0f, 11.0f).withCentre (polar (ac, 89.0f, knobs::frameAngle (i, 11))),
                 inkMuted);

    engrave (g, "AMOUNT", label (13.0f, 0.24f), juce::Rectangle<float> (120.0f, 14.0f).withCentre ({ac.x, 248.0f}),
             ink);

    for (const auto* name : {"snap", "output", "mix"})
        knobScale (g, geo.part (name), 11, 27.5f, 30.0f, 2.5f);

    title (g, geo.part ("snap"), "SNAP", 39.0f);
    endLabels (g, geo.part ("snap"), 37.0f, "SLOW", "FAST");
    title (g, geo.part ("output"), "OUTPUT", 39.0f);
    endLabels (g, geo.part ("output"), 37.0f,
               juce::String::fromUTF8 ("\xe2\x88\x92"
                                       "12"),
               "+12");
    title (g, geo.part ("mix"), "MIX", 39.0f);
    endLabels (g, geo.part ("mix"), 37.0f, "DRY", "WET");

    const auto hot = geo.part ("hot").box.toFloat();
    engrave (g, "HOT", label (11.0f, 0.2f),
             juce::Rectangle<float> (60.0f, 12.0f).withCentre ({hot.getCentreX(), hot.getY() - 8.0f}), amber);

    // Power.
    const auto power = geo.part ("power").box.toFloat();
    const auto sw = juce::Point<float> (870.0f, 210.0f);
    engrave (g, "ON", label (8.5f, 0.15f), juce::Rectangle<float> (30.0f, 10.0f).withCentre ({sw.x, sw.y - 36.5f}),
             inkMuted);
    engrave (g, "OFF", label (8.5f, 0.15f), juce::Rectangle<float> (30.0f, 10.0f).withCentre ({sw.x, sw.y + 36.5f}),
             inkMuted);
    engrave (g, "POWER", label (11.0f, 0.2f),
             juce::Rectangle<float> (60.0f, 12.0f).withCentre ({(sw.x + 16.0f + power.getRight()) * 0.5f, sw.y}), ink);

    paintPlate (g, geo.plate);
}

void paintPart (juce::Graphics& g, const PanelGeometry& geo, const Part& part, bool otherLook)
{
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (part.box);

    if (part.name.startsWith ("mode"))
    {
        const auto index = part.name.getTrailingIntValue();
        paintKey (g, geo.keys[(size_t) index], modeNames[index], otherLook, 10.5f);
    }
    else if (part.name == "delta")
    {
        paintKey (g, geo.keys[8], "DELTA", otherLook, 8.5f);
    }
    else if (part.name == "hot")
    {
        paintJewel (g, part.box.toFloat().getCentre(), 16.5f, 11.5f, juce::Colour (0xffff4b24), otherLook);
    }
    else if (part.name == "lamp")
    {
        paintJewel (g, part.box.toFloat().getCentre(), 13.5f, 8.5f, juce::Colour (0xffffa53a), !otherLook);
    }
    else if (part.name == "power")
    {
        paintToggle (g, {870.0f, 210.0f}, !otherLook);
    }
    else if (part.name == "vu")
    {
        meter::paintFace (g, geo, part, !otherLook);
    }
}
} // namespace artwork::panel
