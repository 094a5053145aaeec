#include "MeterPainter.h"

#include "Shading.h"

namespace artwork::meter
{
void paintFace (juce::Graphics& g, const PanelGeometry& geo, const Part& part, bool lit)
{
    const auto box = part.box.toFloat();
    const auto face = geo.face;

    // Satin metal bezel, lit from the top left, with a dark lip around the window.
    juce::Path bezel;
    bezel.addRoundedRectangle (box.reduced (0.5f), 5.0f);
    juce::ColourGradient frame (juce::Colour (0xffb4bac6), box.getX(), box.getY(), juce::Colour (0xff262a33),
                                box.getRight(), box.getBottom(), false);
    frame.addColour (0.3, juce::Colour (0xff7a8190));
    frame.addColour (0.7, juce::Colour (0xff434955));
    g.setGradientFill (frame);
    g.fillPath (bezel);
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.drawRoundedRectangle (box.reduced (1.0f), 4.5f, 0.6f);
    const auto lip = face.expanded (1.6f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff07080b), lip.getX(), lip.getY(),
                                             juce::Colour (0xff3a3f4a), lip.getRight(), lip.getBottom(), false));
    g.fillRoundedRectangle (lip, 2.0f);

    // Paper, warmly lit from lamps behind the scale.
    const auto glowCentre = juce::Point<float> (geo.pivot.x, face.getBottom() - 10.0f);
    juce::ColourGradient paper (juce::Colour (0xfffff3d2), glowCentre.x, glowCentre.y - 30.0f,
                                juce::Colour (0xffcfa963), face.getX() - 10.0f, face.getY(), true);
    paper.addColour (0.55, juce::Colour (0xfff3dca6));
    g.setGradientFill (paper);
    g.fillRect (face);

    const auto pivot = geo.pivot;
    const auto arcR = 76.0f;
    const auto toAngle = [&] (float db) { return geo.needleAngle (db); };
    const juce::Colour print (0xff221c15);
    const juce::Colour red (0xffc23a22);

    juce::Path redBand;
    redBand.addCentredArc (pivot.x, pivot.y, arcR + 2.2f, arcR + 2.2f, 0.0f, toAngle (0.0f), toAngle (3.0f), true);
    g.setColour (red);
    g.strokePath (redBand, juce::PathStrokeType (4.4f));

    juce::Path arc;
    arc.addCentredArc (pivot.x, pivot.y, arcR, arcR, 0.0f, toAngle (-20.0f), toAngle (3.0f), true);
    g.setColour (print);
    g.strokePath (arc, juce::PathStrokeType (1.0f));

    struct Mark
    {
        float db;
        const char* text;
    };
    const Mark marks[] = {{-20.0f, "20"}, {-10.0f, "10"}, {-7.0f, "7"}, {-5.0f, "5"}, {-3.0f, "3"}, {-2.0f, "2"},
                          {-1.0f, "1"},   {0.0f, "0"},    {1.0f, "1"},  {2.0f, "2"},  {3.0f, "3"}};
    const float minor[] = {-15.0f, -8.5f, -6.0f, -4.0f, -2.5f, -1.5f, -0.5f, 0.5f, 1.5f, 2.5f};
    const auto numbers = label (10.5f, 0.02f);
    g.setFont (numbers);

    for (const auto& m : marks)
    {
        const auto a = toAngle (m.db);
        g.setColour (m.db > 0.0f ? red : print);
        g.drawLine ({polar (pivot, arcR - 0.5f, a), polar (pivot, arcR + 7.5f, a)}, 1.2f);
        drawText (g, m.text, juce::Rectangle<float> (20.0f, 11.0f).withCentre (polar (pivot, arcR + 14.0f, a)),
                  juce::Justification::centred);
    }

    for (const auto db : minor)
    {
        const auto a = toAngle (db);
        g.setColour (db > 0.0f ? red : print);
        g.drawLine ({polar (pivot, arcR - 0.5f, a), polar (pivot, arcR + 4.0f, a)}, 0.8f);
    }

    const auto signs = label (12.0f, 0.0f);
    g.setFont (signs);
    g.setColour (print);
    drawText (g, juce::String::fromUTF8 ("\xe2\x88\x92"),
              juce::Rectangle<float> (12.0f, 12.0f).withCentre (polar (pivot, arcR - 8.0f, toAngle (-20.0f) - 0.03f)),
              juce::Justification::centred);
    g.setColour (red);
    drawText (g, "+",
              juce::Rectangle<float> (12.0f, 12.0f).withCentre (polar (pivot, arcR - 8.0f, toAngle (3.0f) + 0.03f)),
              juce::Justification::centred);

    g.setColour (print);
    g.setFont (label (17.0f, 0.12f, tavu::condensedBlack));
    drawText (g, "VU", juce::Rectangle<float> (60.0f, 18.0f).withCentre ({pivot.x, face.getBottom() - 33.0f}),
              juce::Justification::centred);
    g.setFont (label (7.0f, 0.2f));
    g.setColour (print.withAlpha (0.75f));
    drawText (g, "GAIN REDUCTION",
              juce::Rectangle<float> (90.0f, 9.0f).withCentre ({pivot.x, face.getBottom() - 21.0f}),
              juce::Justification::centred);

    // Unlit, only the room light reaches the face.
    if (!lit)
    {
        g.setColour (juce::Colour (0xff17161b).withAlpha (0.7f));
        g.fillRect (face);
    }

    // Needle cover along the bottom of the window.
    const auto cover = face.withTop (face.getBottom() - 13.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2f3a), cover.getX(), cover.getY(),
                                             juce::Colour (0xff0d0f14), cover.getX(), cover.getBottom(), false));
    g.fillRect (cover);
    g.setColour (juce::Colours::white.withAlpha (0.16f));
    g.drawLine (cover.getX(), cover.getY() + 0.5f, cover.getRight(), cover.getY() + 0.5f, 0.8f);
    g.setFont (label (6.5f, 0.35f));
    g.setColour (inkMuted.withAlpha (0.7f));
    drawText (g, "TAVU DSP", cover.translated (0.0f, 0.5f), juce::Justification::centred);

    // The bezel's shadow on the face and the glass over it.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.45f), face.getX(), face.getY(),
                                             juce::Colours::transparentBlack, face.getX(), face.getY() + 7.0f, false));
    g.fillRect (face.withHeight (7.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.35f), face.getX(), face.getY(),
                                             juce::Colours::transparentBlack, face.getX() + 5.0f, face.getY(), false));
    g.fillRect (face.withWidth (5.0f));

    juce::Path sheen;
    sheen.startNewSubPath (face.getX(), face.getY());
    sheen.lineTo (face.getX() + face.getWidth() * 0.55f, face.getY());
    sheen.lineTo (face.getX() + face.getWidth() * 0.25f, face.getBottom() - 13.0f);
    sheen.lineTo (face.getX(), face.getBottom() - 13.0f);
    sheen.closeSubPath();
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.10f), face.getX(), face.getY(),
                                             juce::Colours::transparentWhite, face.getX() + face.getWidth() * 0.4f,
                                             face.getY() + 40.0f, false));
    g.fillPath (sheen);
}

void paintNeedle (juce::Graphics& g, juce::Rectangle<float> area, float pivotY)
{
    const auto cx = area.getCentreX();
    juce::Path needle;
    needle.startNewSubPath (cx - 0.35f, area.getY() + 1.0f);
    needle.lineTo (cx + 0.35f, area.getY() + 1.0f);
    needle.lineTo (cx + 0.9f, pivotY);
    needle.lineTo (cx - 0.9f, pivotY);
    needle.closeSubPath();

    g.setColour (juce::Colours::black.withAlpha (0.22f));
    g.fillPath (needle, juce::AffineTransform::translation (1.6f, 0.0f));
    g.setColour (juce::Colour (0xff17120e));
    g.fillPath (needle);
}
} // namespace artwork::meter
