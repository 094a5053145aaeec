#include "kit/AboutCard.h"

#include "kit/Fonts.h"
#include "kit/Glass.h"
#include "kit/Links.h"
#include "kit/Palette.h"

#include <cmath>

namespace tavu
{
namespace
{
    const juce::String creditLine ("Designed and built by Tavu DSP.");

    juce::Font keyFont() { return font (condensedBold, 14.0f, 0.08f); }
} // namespace

AboutInfo::AboutInfo() : siteUrl (makerSiteUrl), accent (palette::accent) {}

AboutCard::AboutCard (AboutInfo information)
    : info (std::move (information)), checkKey ("CHECK FOR UPDATES", &info.accent, "Look for a newer version now"),
      manualKey ("MANUAL", nullptr, "Open the user manual"),
      siteKey (juce::String (makerSiteAddress).toUpperCase(), nullptr,
               "Open " + juce::String (makerSiteAddress) + " in your browser")
{
    checkKey.onClick = [this] { startCheck(); };
    manualKey.onClick = [this]
    {
        if (info.openManual)
            info.openManual();
        else if (info.manualUrl.isNotEmpty())
            openLink (info.manualUrl);
    };
    siteKey.onClick = [this] { openLink (info.siteUrl); };

    addChildComponent (checkKey);
    addChildComponent (manualKey);
    addChildComponent (siteKey);
    refresh();
}

AboutCard::~AboutCard() = default;

void AboutCard::startCheck()
{
    if (!info.checkForUpdates || checking)
        return;

    checking = true;
    checkResult = {};
    refresh();

    info.checkForUpdates (
        [safe = juce::Component::SafePointer<AboutCard> (this)] (const juce::String& reply)
        {
            if (safe == nullptr)
                return;

            safe->checking = false;
            safe->checkResult = reply;
            safe->refresh();
        });
}

void AboutCard::refresh()
{
    update = info.updateStatus ? info.updateStatus() : AboutUpdate{};

    rows.clear();
    auto version = info.version;
    if (info.build > 0)
        version << " (build " << info.build << ")";
    version << juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) << "64-bit";
    rows.push_back ({"Version", version, false});

    if (checking)
        rows.push_back ({"Updates", "Checking...", false});
    else if (update.state == 2)
        rows.push_back ({"Updates", "Version " + update.latestVersion + " available", true});
    else if (update.state == 1)
        rows.push_back ({"Updates", "Up to date", false});
    else if (update.state == 3)
        rows.push_back ({"Updates", "Could not check", false});
    else
        rows.push_back ({"Updates", checkResult.isNotEmpty() ? checkResult : juce::String ("Not checked"), false});

    checkKey.setVisible (info.checkForUpdates != nullptr);
    manualKey.setVisible (info.openManual != nullptr || info.manualUrl.isNotEmpty());
    siteKey.setVisible (info.siteUrl.isNotEmpty());
    checkKey.setEnabled (!checking);

    resized();
    repaint();
}

int AboutCard::rowsTop() const { return 52 + juce::jmax (0, (getHeight() - 36 * (int) rows.size() - 218) / 2); }

void AboutCard::resized()
{
    const auto y = rowsTop() + 36 * (int) rows.size() + 28;
    auto x = 380;

    for (auto* key : {&checkKey, &manualKey, &siteKey})
    {
        if (!key->isVisible())
            continue;

        const auto width =
            (int) std::ceil (juce::GlyphArrangement::getStringWidth (keyFont(), key->getButtonText())) + 40;
        key->setBounds (x, y, width, 36);
        x += width + 10;
    }
}

void AboutCard::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    {
        juce::Graphics::ScopedSaveState state (g);
        juce::Path outline;
        outline.addRoundedRectangle (getLocalBounds().toFloat(), 16.0f);
        g.reduceClipRegion (outline);

        const juce::Rectangle<float> left (0.0f, 0.0f, 340.0f, h);
        g.setGradientFill (juce::ColourGradient (palette::withAlphaByte (palette::panel, 0xeb), 0.0f, 0.0f,
                                                 palette::withAlphaByte (palette::deep, 0x8c), 340.0f, h, false));
        g.fillRect (left);
        g.setGradientFill (
            juce::ColourGradient (palette::white (15), 0.0f, 0.0f, palette::white (0), 0.0f, h / 2.0f, false));
        g.fillRect (left);
        g.setColour (palette::white (26));
        g.fillRect (juce::Rectangle<float> (339.0f, 0.0f, 1.0f, h));
    }

    auto y = juce::jmax (0.0f, h) / 2.0f;

    if (info.icon != nullptr)
    {
        y -= 115.0f;
        info.icon->drawWithin (g, {36.0f, y, 268.0f, 128.0f}, juce::RectanglePlacement::centred, 1.0f);
        y += 154.0f;
    }
    else
        y -= 38.0f;

    if (info.wordmark != nullptr)
        info.wordmark->drawWithin (g, {36.0f, y, 268.0f, 40.0f}, juce::RectanglePlacement::centred, 1.0f);
    else
    {
        g.setColour (palette::text);
        g.setFont (font (condensedBlack, 40.0f, 0.06f));
        g.drawText (info.productName, juce::Rectangle<float> (36.0f, y, 268.0f, 40.0f), juce::Justification::centred,
                    true);
    }

    g.setColour (palette::textMuted);
    g.setFont (font (condensedSemiBold, 15.0f, 0.16f));
    g.drawText (info.subtitle, juce::Rectangle<float> (12.0f, y + 56.0f, 316.0f, 20.0f), juce::Justification::centred,
                true);

    const auto colW = juce::jmax (0.0f, w - 416.0f);
    const auto labelW = 0.34f * colW;
    const auto top = (float) rowsTop();

    if (colW > 0.0f)
    {
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const auto rowY = top + 36.0f * (float) i;

            g.setColour (palette::textFaint);
            g.setFont (font (condensedSemiBold, 15.0f, 0.04f));
            g.drawText (rows[i].label, juce::Rectangle<float> (380.0f, rowY, labelW, 36.0f),
                        juce::Justification::centredLeft, false);

            g.setColour (rows[i].highlight ? palette::accentLight : palette::text);
            g.setFont (font (condensedSemiBold, 16.0f, 0.03f));
            g.drawFittedText (rows[i].value,
                              {juce::roundToInt (380.0f + labelW), juce::roundToInt (rowY),
                               juce::roundToInt (juce::jmax (0.0f, colW - labelW)), 36},
                              juce::Justification::centredLeft, 1, 0.9f);

            g.setColour (palette::white (23));
            g.fillRect (juce::Rectangle<float> (380.0f, rowY + 35.0f, colW, 1.0f));
        }
    }

    const auto fy = h - 84.0f;
    g.setColour (palette::white (26));
    g.fillRect (juce::Rectangle<float> (380.0f, fy - 12.0f, colW, 1.0f));

    auto lw = 0.0f;

    if (info.makerLogo != nullptr)
    {
        const auto bounds = info.makerLogo->getDrawableBounds();
        lw = bounds.getHeight() > 0.0f ? 22.0f * (bounds.getWidth() / bounds.getHeight()) : 0.0f;
        info.makerLogo->drawWithin (g, {380.0f + colW - lw, fy + 16.0f, lw, 22.0f}, juce::RectanglePlacement::centred,
                                    0.85f);
    }

    const juce::String footer[] = {creditLine, info.trademarkLine,
                                   "All other trademarks are the property of their owners."};
    g.setFont (font (condensedSemiBold, 13.0f, 0.03f));

    for (int i = 0; i < 3; ++i)
    {
        const auto width = colW - lw - 20.0f;
        if (width <= 0.0f)
            break;

        g.setColour (i == 0 ? palette::textMuted : palette::textFaint);
        g.drawText (footer[i], juce::Rectangle<float> (380.0f, fy + 18.0f * (float) i, width, 18.0f),
                    juce::Justification::centredLeft, true);
    }
}

AboutCard::Key::Key (const juce::String& label, const juce::Colour* accentColour, const juce::String& tooltip)
    : juce::Button (label), accent (accentColour)
{
    setTooltip (tooltip);
}

void AboutCard::Key::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const juce::Rectangle<float> box (1.0f, 1.0f, (float) juce::jmax (0, getWidth() - 2),
                                      (float) juce::jmax (0, getHeight() - 2));

    if (accent == nullptr)
        drawGlassKey (g, box, getButtonText(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown, isEnabled(),
                      false, false, 14.0f);
    else
        drawAccentKey (g, box, getButtonText(), *accent, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown,
                       isEnabled(), 14.0f);
}
} // namespace tavu
