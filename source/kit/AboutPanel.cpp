#include "kit/AboutPanel.h"

#include "kit/Fonts.h"
#include "kit/Palette.h"

namespace tavu
{
namespace
{
    /** Letters placed at the spacing of the whole word, one of them in the highlight colour. */
    void drawLetters (juce::Graphics& g, const juce::String& text, const juce::Font& f, float centreX, float top,
                      float height, int highlightIndex, juce::Colour normal, juce::Colour highlight)
    {
        auto x = centreX - juce::GlyphArrangement::getStringWidth (f, text) / 2.0f;
        g.setFont (f);

        for (int i = 0; i < text.length(); ++i)
        {
            const auto letter = text.substring (i, i + 1);
            const auto start = x + juce::GlyphArrangement::getStringWidth (f, text.substring (0, i));
            g.setColour (i == highlightIndex ? highlight : normal);
            g.drawText (
                letter,
                juce::Rectangle<float> (start, top, juce::GlyphArrangement::getStringWidth (f, letter) + 4.0f, height),
                juce::Justification::centredLeft, false);
        }
    }

    void drawCentred (juce::Graphics& g, const juce::String& text, const juce::Font& f, juce::Colour colour,
                      float width, float top, float height)
    {
        g.setFont (f);
        g.setColour (colour);
        g.drawText (text, juce::Rectangle<float> (0.0f, top, width, height), juce::Justification::centred, true);
    }
} // namespace

AboutPanel::AboutPanel (Product product)
    : word (std::move (product.word)), tileText (std::move (product.tileText)), wordHighlight (product.wordHighlight),
      tileHighlight (product.tileHighlight), highlight (product.highlight), icon (std::move (product.icon)),
      wordmark (std::move (product.wordmark)), subtitle (std::move (product.subtitle)),
      secondLine (std::move (product.secondLine)), thirdLine (std::move (product.thirdLine)),
      infoLines (std::move (product.infoLines)), smallLines (std::move (product.smallLines)),
      openManual (std::move (product.openManual)), openSite (std::move (product.openSite)),
      checkCallback (std::move (product.checkForUpdates))
{
    manualKey.onClick = [this]
    {
        if (openManual)
            openManual();
    };
    siteKey.onClick = [this]
    {
        if (openSite)
            openSite();
    };
    checkKey.onClick = [this] { checkForUpdates(); };

    for (auto* key : {&manualKey, &siteKey, &checkKey})
        addAndMakeVisible (key);

    setSize (560, 560);
}

AboutPanel::~AboutPanel() = default;

void AboutPanel::checkForUpdates()
{
    if (!checkCallback)
        return;

    status = "Checking for updates...";
    repaint();
    checkCallback (
        [safe = juce::Component::SafePointer<AboutPanel> (this)] (const juce::String& result)
        {
            if (safe == nullptr)
                return;
            safe->status = result;
            safe->repaint();
        });
}

void AboutPanel::resized()
{
    const auto x0 = (getWidth() - 474) / 2;
    manualKey.setBounds (x0, 384, 120, 34);
    siteKey.setBounds (x0 + 132, 384, 140, 34);
    checkKey.setBounds (x0 + 284, 384, 190, 34);
}

void AboutPanel::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto cx = width / 2.0f;
    const juce::Rectangle<float> tile (cx - 48.0f, 34.0f, 96.0f, 96.0f);

    juce::Path tilePath;
    tilePath.addRoundedRectangle (tile, 20.0f);
    juce::DropShadow (palette::black (0x66), 14, {0, 4}).drawForPath (g, tilePath);

    if (icon != nullptr)
        icon->drawWithin (g, tile, juce::RectanglePlacement::centred, 1.0f);
    else
    {
        g.setGradientFill (juce::ColourGradient (palette::panel, 0.0f, 34.0f, palette::deep, 0.0f, 130.0f, false));
        g.fillPath (tilePath);
        g.setColour (palette::white (0x24));
        g.strokePath (tilePath, juce::PathStrokeType (1.0f));
        drawLetters (g, tileText, font (condensedBold, 58.0f, 0.0f), cx, tile.getY(), tile.getHeight(), tileHighlight,
                     palette::text, highlight);
    }

    if (wordmark != nullptr)
        wordmark->drawWithin (g, {0.0f, 148.0f, width, 48.0f}, juce::RectanglePlacement::centred, 1.0f);
    else
        drawLetters (g, word, font (condensedBold, 54.0f, 0.06f), cx, 142.0f, 60.0f, wordHighlight, palette::text,
                     highlight);

    drawCentred (g, subtitle, font (condensedSemiBold, 15.0f, 0.28f), palette::textMuted, width, 204.0f, 22.0f);
    drawCentred (g, secondLine, font (condensedSemiBold, 14.0f, 0.04f), palette::textFaint, width, 230.0f, 20.0f);
    if (thirdLine.isNotEmpty())
        drawCentred (g, thirdLine, font (condensedSemiBold, 14.0f, 0.04f), palette::textMuted, width, 249.0f, 20.0f);

    g.setColour (palette::white (0x1f));
    g.fillRect (juce::Rectangle<float> (60.0f, 274.0f, width - 120.0f, 1.0f));

    for (int i = 0; i < infoLines.size(); ++i)
        drawCentred (g, infoLines[i], font (condensedSemiBold, 16.0f, 0.03f),
                     i == infoLines.size() - 1 ? palette::textMuted : palette::withAlphaByte (palette::text, 0xe6),
                     width, 290.0f + 26.0f * (float) i, 22.0f);

    if (status.isNotEmpty())
        drawCentred (g, status, font (condensedSemiBold, 13.0f, 0.03f), palette::textMuted, width, 424.0f, 18.0f);

    for (int i = 0; i < smallLines.size(); ++i)
        drawCentred (g, smallLines[i], font (condensedSemiBold, 12.5f, 0.03f), palette::textFaint, width,
                     456.0f + 18.0f * (float) i, 18.0f);
}
} // namespace tavu
