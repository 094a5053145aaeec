#include "editor/PanelLayoutFile.h"
#include "editor/SolvarkPanel.h"
#include "kit/Fonts.h"
#include "kit/Palette.h"

#include <cmath>

namespace solvark::ui
{
namespace
{
    const juce::Colour bubbleText{0xfff4ecdc};

    const juce::var& partOf (const juce::String& name) { return panelLayout()["parts"][name.toRawUTF8()]; }

    float textWidth (const juce::Font& font, const juce::String& text)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
        return glyphs.getBoundingBox (0, -1, true).getWidth();
    }
} // namespace

void SolvarkPanel::paint (juce::Graphics& g)
{
    const auto physicalScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto tag = densityTag (physicalScale);

    // At another density the job decodes the rest of its images while this paint takes the first.
    if (tag != scaleTag)
        imageStore->prepare (tag);

    scaleTag = tag;
    const auto look = currentLook();
    noteDrawn (look);

    // The needle is drawn after the layer, not under the knobs' shadows: where it can reach, the
    // layer holds nothing that is drawn over it.
    staticLayer.paint (g, physicalScale, physicalOrigin (physicalScale), look.parts,
                       [this] (juce::Graphics& layer) { drawStatic (layer); });
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    drawNeedle (g);
    drawLearnState (g);
    drawValueBubbles (g);
}

void SolvarkPanel::paintUncached (juce::Graphics& g)
{
    scaleTag = densityTag (g.getInternalContext().getPhysicalPixelScaleFactor());
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    drawFixedParts (g);
    drawNeedle (g);
    drawKnobs (g);
    drawLearnState (g);
    drawValueBubbles (g);
}

void SolvarkPanel::drawStatic (juce::Graphics& g)
{
    drawFixedParts (g);
    drawKnobs (g);
}

void SolvarkPanel::drawFixedParts (juce::Graphics& g)
{
    g.drawImage (imageForScale (*imageCache, "bg", "jpg", scaleTag), getLocalBounds().toFloat());

    // The unlit face fades in over the lit face of the background.
    if (needle.light < 1.0f)
        drawFrame (g, "vu", 1, 1.0f - needle.light);

    for (const auto& control : controls)
        if (control->getKind() == Control::key && control->isOn())
            drawFrame (g, control->getName(), 1, 1.0f);

    if (rawValue ("hot") >= 0.5f)
        drawFrame (g, "hot", 1, 1.0f);

    if (rawValue ("bypass") >= 0.5f)
    {
        drawFrame (g, "lamp", 1, 1.0f);
        drawFrame (g, "power", 1, 1.0f);
    }
}

juce::Point<float> SolvarkPanel::physicalOrigin (float physicalScale) const
{
    // The panel's top-left in the pixels of what paints it: the top-level component's units times
    // the pixels each of them takes.
    const auto* top = getTopLevelComponent();
    const auto origin = top->getLocalPoint (this, juce::Point<float>());
    const auto across = top->getLocalPoint (this, juce::Point<float> ((float) getWidth(), 0.0f)) - origin;

    if (across.x <= 0.0f)
        return {};

    return origin * (physicalScale * (float) getWidth() / across.x);
}

juce::Rectangle<int> SolvarkPanel::meterArea() const
{
    return layoutRect (panelLayout()["vu"]["face"]).withTrimmedBottom (13.0f).getSmallestIntegerContainer();
}

juce::Colour SolvarkPanel::pulseColour() const
{
    return tavu::palette::accent.withAlpha ((float) std::sin (frameCount * 0.15) * 0.35f + 0.45f);
}

juce::Rectangle<float> SolvarkPanel::bubbleBounds (const Control& control, const juce::String& text) const
{
    const auto w = textWidth (tavu::font (1, 13.0f, 0.04f), text) + 16.0f;
    const auto bounds = control.getBounds().toFloat();
    return {bounds.getCentreX() - w / 2.0f, bounds.getY() - 26.0f, w, 20.0f};
}

void SolvarkPanel::drawFrame (juce::Graphics& g, const juce::String& name, int frame, float alpha)
{
    const auto image = imageForScale (*imageCache, name, "jpg", scaleTag);

    if (!image.isValid())
        return;

    const auto& part = partOf (name);
    const auto frames = juce::jmax (1, (int) part["frames"]);
    const auto frameHeight = image.getHeight() / frames;
    const auto box = layoutCornerRect (part["box"]);
    const auto bleed = (float) (double) part["bleed"];
    const auto sx = juce::jmax (0.0f, box.getWidth() + 2.0f * bleed) / (float) image.getWidth();
    const auto sy = juce::jmax (0.0f, box.getHeight() + 2.0f * bleed) / (float) juce::jmax (1, frameHeight);

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (box.getSmallestIntegerContainer());
    g.setOpacity (alpha);
    g.drawImageTransformed (image, juce::AffineTransform::translation (0.0f, (float) (-frame * frameHeight))
                                       .scaled (sx, sy)
                                       .translated (box.getX() - bleed, box.getY() - bleed));
    g.setOpacity (1.0f);
}

void SolvarkPanel::drawNeedle (juce::Graphics& g)
{
    const auto& layout = panelLayout();
    const auto image = imageForScale (*imageCache, "needle", "png", scaleTag);

    if (!image.isValid())
        return;

    juce::Graphics::ScopedSaveState state (g);

    if (!g.reduceClipRegion (meterArea()))
        return;

    // A gain reduction of g dB points the needle at the -g dB mark: at rest it stands on 0.
    const auto box = layoutCornerRect (layout["needle"]["box"]);
    const auto pivot = layoutPoint (layout["vu"]["pivot"]);
    const auto scale = box.getWidth() / (float) juce::jmax (1, image.getWidth());
    g.drawImageTransformed (image, juce::AffineTransform::scale (scale)
                                       .translated (box.getPosition())
                                       .rotated (vuAngle (layout["vu"], -needle.position), pivot.x, pivot.y));
}

void SolvarkPanel::drawKnobs (juce::Graphics& g)
{
    // Every shadow before every face: the big knob's shadow reaches under the small ones.
    for (const auto& control : controls)
        if (control->getKind() == Control::knob)
            g.drawImage (imageForScale (*imageCache, control->getName() + "_shadow", "png", scaleTag),
                         layoutCornerRect (partOf (control->getName())["shadowBox"]));

    for (const auto& control : controls)
    {
        if (control->getKind() != Control::knob)
            continue;

        const auto frames = juce::jmax (1, (int) partOf (control->getName())["frames"]);
        drawFrame (g, control->getName(), juce::roundToInt (control->getParameter().getValue() * (float) (frames - 1)),
                   1.0f);
    }
}

void SolvarkPanel::drawLearnState (juce::Graphics& g)
{
    juce::StringArray badged;

    for (const auto& control : controls)
    {
        const auto& paramId = control->getParameter().getParameterID();
        const auto bounds = control->getBounds().toFloat();

        if (paramId == learnTargetId && control->getIndex() < 1)
        {
            g.setColour (pulseColour());

            if (control->getKind() == Control::knob)
                g.drawEllipse (bounds.expanded (4.0f), 2.0f);
            else
                g.drawRoundedRectangle (bounds.expanded (3.0f), 4.0f, 2.0f);
        }

        if (badged.contains (paramId))
            continue;

        // The badges of a parameter sit under its first control only.
        for (const auto& mapping : mappings)
        {
            if (mapping.paramId != paramId)
                continue;

            badged.addIfNotAlreadyThere (paramId);
            g.setColour (tavu::palette::accent.darker (0.3f));
            g.setFont (tavu::font (2, 10.0f, 0.06f));
            g.drawText ("CC " + juce::String (mapping.cc),
                        juce::Rectangle<float> (bounds.getX(), bounds.getBottom() - 1.0f, bounds.getWidth(), 12.0f),
                        juce::Justification::centred, true);
        }
    }
}

void SolvarkPanel::drawValueBubbles (juce::Graphics& g)
{
    for (const auto& control : controls)
    {
        if (!control->isMoved())
            continue;

        const auto text = control->getParameter().getCurrentValueAsText();
        const auto font = tavu::font (1, 13.0f, 0.04f);
        const auto bubble = bubbleBounds (*control, text);
        g.setColour (tavu::palette::withAlphaByte (tavu::palette::background, 0xeb));
        g.fillRoundedRectangle (bubble, 4.0f);
        g.setColour (bubbleText);
        g.setFont (font);
        g.drawText (text, bubble, juce::Justification::centred, true);
    }
}
} // namespace solvark::ui
