#include "kit/AboutPanel.h"
#include "kit/KitTestSupport.h"

#include <gtest/gtest.h>

namespace
{
TEST (AboutPanel, KeysSitInACentredRow)
{
    tavu::AboutPanel panel ({});
    panel.setSize (600, 560);
    const auto x0 = (600 - 474) / 2;
    EXPECT_EQ (panel.manualKey.getBounds(), juce::Rectangle<int> (x0, 384, 120, 34));
    EXPECT_EQ (panel.siteKey.getBounds(), juce::Rectangle<int> (x0 + 132, 384, 140, 34));
    EXPECT_EQ (panel.checkKey.getBounds(), juce::Rectangle<int> (x0 + 284, 384, 190, 34));
}

TEST (AboutPanel, CheckShowsItsProgressAndTheReply)
{
    std::function<void (const juce::String&)> reply;
    tavu::Product product;
    product.checkForUpdates = [&] (std::function<void (const juce::String&)> r) { reply = std::move (r); };
    auto panel = std::make_unique<tavu::AboutPanel> (std::move (product));

    panel->checkKey.onClick();
    EXPECT_EQ (panel->statusText(), "Checking for updates...");
    reply ("You're up to date.");
    EXPECT_EQ (panel->statusText(), "You're up to date.");

    panel->checkKey.onClick();
    panel.reset();
    reply ("Too late."); // the panel is gone: nothing happens
}

TEST (AboutPanel, KeysWithoutCallbacksDoNothing)
{
    tavu::AboutPanel panel ({});
    panel.manualKey.onClick();
    panel.siteKey.onClick();
    panel.checkKey.onClick();
    EXPECT_TRUE (panel.statusText().isEmpty());
}

TEST (AboutPanel, DrawsTheTileLettersWhenThereIsNoIcon)
{
    tavu::Product product;
    product.tileText = "SV";
    product.tileHighlight = 1;
    product.highlight = juce::Colour (0xff00ff00);
    product.word = "SOLVARK";
    tavu::AboutPanel panel (std::move (product));
    const auto image = tavu::testing::paintImage (560, 560, [&] (juce::Graphics& g) { panel.paint (g); });
    EXPECT_GT (tavu::testing::countPixels (image, {232, 34, 96, 96}, juce::Colour (0xff00ff00), 240, 3), 20);
    EXPECT_EQ (tavu::testing::countPixels (image, {0, 142, 560, 60}, juce::Colour (0xff00ff00), 240, 3), 0);
}
} // namespace
