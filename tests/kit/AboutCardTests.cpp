#include "kit/AboutCard.h"
#include "kit/KitTestSupport.h"
#include "kit/Links.h"
#include "kit/Palette.h"

#include <gtest/gtest.h>

namespace
{
using namespace tavu::testing;
namespace palette = tavu::palette;

tavu::AboutInfo infoWith (tavu::AboutUpdate update)
{
    tavu::AboutInfo info;
    info.productName = "SOLVARK";
    info.subtitle = "FET CHARACTER COMPRESSOR";
    info.version = "1.0.1";
    info.build = 20;
    info.updateStatus = [update] { return update; };
    return info;
}

TEST (AboutCard, RowsFollowTheUpdateState)
{
    struct Case
    {
        tavu::AboutUpdate update;
        const char* value;
        bool highlight;
    };
    for (const auto& c : {Case{{0, {}}, "Not checked", false}, Case{{1, {}}, "Up to date", false},
                          Case{{2, "1.0.2"}, "Version 1.0.2 available", true}, Case{{3, {}}, "Could not check", false},
                          Case{{7, {}}, "Not checked", false}})
    {
        tavu::AboutCard card (infoWith (c.update));
        ASSERT_EQ (card.rows.size(), 2u);
        EXPECT_EQ (card.rows[0].label, "Version");
        EXPECT_EQ (card.rows[0].value, juce::String (juce::CharPointer_UTF8 ("1.0.1 (build 20) \xc2\xb7 64-bit")));
        EXPECT_FALSE (card.rows[0].highlight);
        EXPECT_EQ (card.rows[1].label, "Updates");
        EXPECT_EQ (card.rows[1].value, c.value);
        EXPECT_EQ (card.rows[1].highlight, c.highlight);
    }

    auto info = infoWith ({});
    info.build = 0;
    info.updateStatus = nullptr;
    tavu::AboutCard card (std::move (info));
    EXPECT_EQ (card.rows[0].value, juce::String (juce::CharPointer_UTF8 ("1.0.1 \xc2\xb7 64-bit")));
    EXPECT_EQ (card.rows[1].value, "Not checked");
}

TEST (AboutCard, AvailableUpdateIsDrawnInTheLightAccent)
{
    tavu::AboutCard card (infoWith ({2, "1.0.2"}));
    card.setSize (960, 420);
    const auto image = paintComponent (card);
    const auto top = 52 + (420 - 72 - 218) / 2;
    const auto valueX = juce::roundToInt (380 + 0.34f * (960 - 416));

    EXPECT_GT (countPixels (image, {valueX, top + 36, 300, 36}, palette::accentLight, 240, 3), 20);
    EXPECT_EQ (countPixels (image, {valueX, top, 300, 36}, palette::accentLight, 200, 3), 0);
    EXPECT_GT (countPixels (image, {valueX, top, 300, 36}, palette::text, 240, 3), 20);
    EXPECT_GT (countPixels (image, {380, top, 100, 36}, palette::textFaint, 240, 3), 10);
}

TEST (AboutCard, KeysAppearOnlyWithTheirActions)
{
    auto info = infoWith ({});
    tavu::AboutCard plain (info);
    EXPECT_FALSE (plain.checkKey.isVisible());
    EXPECT_FALSE (plain.manualKey.isVisible());
    EXPECT_TRUE (plain.siteKey.isVisible());

    info.checkForUpdates = [] (auto) {};
    info.manualUrl = "https://example.com/manual.pdf";
    tavu::AboutCard full (info);
    full.setSize (960, 420);
    EXPECT_TRUE (full.checkKey.isVisible());
    EXPECT_TRUE (full.manualKey.isVisible());
    EXPECT_EQ (full.checkKey.getX(), 380);
    EXPECT_EQ (full.manualKey.getX(), full.checkKey.getRight() + 10);
    EXPECT_EQ (full.checkKey.getY(), 52 + (420 - 72 - 218) / 2 + 72 + 28);
    EXPECT_EQ (full.checkKey.getHeight(), 36);

    info.siteUrl = {};
    info.checkForUpdates = nullptr;
    info.manualUrl = {};
    tavu::AboutCard none (info);
    EXPECT_FALSE (none.siteKey.isVisible());
}

TEST (AboutCard, LinksOpenThroughTheRecordOrTheBrowser)
{
    juce::StringArray opened;
    tavu::setLinkOpener ([&] (const juce::String& link) { opened.add (link); });

    auto info = infoWith ({});
    info.manualUrl = "https://example.com/manual";
    tavu::AboutCard card (info);
    card.manualKey.onClick();
    card.siteKey.onClick();
    EXPECT_EQ (opened, juce::StringArray ({"https://example.com/manual", tavu::makerSiteUrl}));

    int manuals = 0;
    info.openManual = [&] { ++manuals; };
    tavu::AboutCard withManual (info);
    withManual.manualKey.onClick();
    EXPECT_EQ (manuals, 1);
    EXPECT_EQ (opened.size(), 2);

    tavu::setLinkOpener (nullptr);
}

TEST (AboutCard, TwoQuickClicksStartOneCheck)
{
    int checks = 0;
    std::function<void (const juce::String&)> reply;
    auto info = infoWith ({});
    info.updateStatus = nullptr;
    info.checkForUpdates = [&] (std::function<void (const juce::String&)> r)
    {
        ++checks;
        reply = std::move (r);
    };
    tavu::AboutCard card (std::move (info));

    card.checkKey.onClick();
    card.checkKey.onClick();
    EXPECT_EQ (checks, 1);
    EXPECT_FALSE (card.checkKey.isEnabled());
    EXPECT_EQ (card.rows[1].value, "Checking...");

    reply ("You're up to date.");
    EXPECT_TRUE (card.checkKey.isEnabled());
    EXPECT_EQ (card.rows[1].value, "You're up to date.");
}

TEST (AboutCard, ReplyAfterTheCardClosedIsDropped)
{
    std::function<void (const juce::String&)> reply;
    auto info = infoWith ({});
    info.checkForUpdates = [&] (std::function<void (const juce::String&)> r) { reply = std::move (r); };
    auto card = std::make_unique<tavu::AboutCard> (std::move (info));

    card->checkKey.onClick();
    ASSERT_TRUE (reply != nullptr);
    card.reset();
    reply ("Could not check for updates.");
}

TEST (AboutCard, NarrowCardDrawsNoInformationColumn)
{
    tavu::AboutCard card (infoWith ({2, "1.0.2"}));
    card.setSize (400, 420);
    const auto image = paintImage (400, 420, [&] (juce::Graphics& g) { card.paint (g); });
    EXPECT_EQ (maxAlpha (image, {341, 0, 59, 420}), 0);
    EXPECT_GT (maxAlpha (image, {0, 0, 340, 420}), 0);
}

TEST (AboutCard, ProductNameSitsHigherWithoutAnIcon)
{
    const auto nameTop = [] (std::shared_ptr<juce::Drawable> icon)
    {
        auto info = infoWith ({});
        info.subtitle = {};
        info.icon = std::move (icon);
        tavu::AboutCard card (std::move (info));
        card.setSize (960, 420);
        const auto image = paintImage (960, 420, [&] (juce::Graphics& g) { card.paint (g); });
        for (int y = 0; y < 420; ++y)
            for (int x = 36; x < 304; ++x)
                if (sameRgb (image.getPixelAt (x, y), palette::text, 3) && image.getPixelAt (x, y).getAlpha() > 200)
                    return y;
        return -1;
    };
    auto icon = std::make_shared<juce::DrawableRectangle>();
    icon->setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0, 0, 10, 10)));
    icon->setFill (juce::Colours::lime);

    EXPECT_EQ (nameTop (icon) - nameTop (nullptr), 77);
}
} // namespace
