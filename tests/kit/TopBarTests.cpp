#include "kit/Fonts.h"
#include "kit/KitTestSupport.h"
#include "kit/Palette.h"
#include "kit/TopBar.h"

#include <gtest/gtest.h>

namespace
{
using namespace tavu::testing;
namespace palette = tavu::palette;

const juce::String rightArrow (juce::CharPointer_UTF8 ("A \xe2\x86\x92 B"));
const juce::String leftArrow (juce::CharPointer_UTF8 ("B \xe2\x86\x92 A"));

enum KeyIndex
{
    prev,
    next,
    loadDefault,
    save,
    saveAs,
    undo,
    redo,
    slotA,
    slotB,
    copy,
    menu
};

juce::Button& key (tavu::TopBar& bar, int index)
{
    return *dynamic_cast<juce::Button*> (bar.getChildComponent (index));
}

struct TopBarFixture : ::testing::Test
{
    TopBarFixture()
    {
        bar.setBounds (0, 0, 960, 40);
        bar.onBadge = [this] { ++badgeClicks; };
        bar.onPresetName = [this] { ++nameClicks; };
    }

    void release (juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                  bool dragged = false)
    {
        bar.mouseUp (mouseEventAt (bar, at, mods, dragged));
    }

    tavu::TopBar bar{"SOLVARK"};
    int badgeClicks = 0, nameClicks = 0;
};

TEST_F (TopBarFixture, NewBarShowsTheDefaults)
{
    EXPECT_EQ (bar.presetName(), "Default");
    EXPECT_EQ (bar.presetKind(), "FACTORY");
    EXPECT_TRUE (bar.badgeText().isEmpty());
    EXPECT_TRUE (bar.badgeBounds().isEmpty());
    EXPECT_TRUE (key (bar, slotA).getToggleState());
    EXPECT_FALSE (key (bar, slotB).getToggleState());
    EXPECT_EQ (key (bar, copy).getButtonText(), rightArrow);
    EXPECT_EQ (&bar.menuKey(), &key (bar, menu));
    EXPECT_EQ (bar.getNumChildComponents(), 11);
}

TEST_F (TopBarFixture, KeysFireTheirCallbacksOnlyWhenSet)
{
    juce::StringArray fired;
    for (int i = 0; i < 11; ++i)
        key (bar, i).onClick(); // nothing is set yet

    bar.onPrev = [&] { fired.add ("prev"); };
    bar.onMenu = [&] { fired.add ("menu"); };
    bar.onSlot = [&] (int slot) { fired.add ("slot" + juce::String (slot)); };
    for (int i : {prev, slotA, slotB, menu, copy})
        key (bar, i).onClick();

    EXPECT_EQ (fired, juce::StringArray ({"prev", "slot0", "slot1", "menu"}));
}

TEST_F (TopBarFixture, SlotKeysFollowTheRightEdge)
{
    struct Case
    {
        int width, slotAX, slotBX, copyX, menuX;
    };
    for (const auto c : {Case{960, 799, 829, 859, 919}, Case{1000, 839, 869, 899, 959}})
    {
        bar.setSize (c.width, 40);
        EXPECT_EQ (key (bar, slotA).getX(), c.slotAX);
        EXPECT_EQ (key (bar, slotB).getX(), c.slotBX);
        EXPECT_EQ (key (bar, copy).getX(), c.copyX);
        EXPECT_EQ (key (bar, menu).getBounds(), juce::Rectangle<int> (c.menuX, 7, 29, 25));
        EXPECT_EQ (key (bar, prev).getBounds(), juce::Rectangle<int> (114, 8, 22, 23));
        EXPECT_EQ (key (bar, redo).getBounds(), juce::Rectangle<int> (622, 8, 28, 24));
    }
}

TEST_F (TopBarFixture, BadgeSitsAtTheNameBoxsRightAndTakesTheClick)
{
    bar.setBadge ("UPDATE");
    const auto badge = bar.badgeBounds();
    const auto width = juce::GlyphArrangement::getStringWidth (tavu::font (2, 10.0f, 0.12f), "UPDATE") + 16.0f;

    EXPECT_FLOAT_EQ (badge.getRight(), 412.9f);
    EXPECT_FLOAT_EQ (badge.getWidth(), width);
    EXPECT_FLOAT_EQ (badge.getY(), 11.5f);
    EXPECT_FLOAT_EQ (badge.getHeight(), 16.0f);

    release (badge.getCentre());
    EXPECT_EQ (badgeClicks, 1);
    EXPECT_EQ (nameClicks, 0);

    release ({200.0f, 20.0f});
    EXPECT_EQ (nameClicks, 1);
    release ({500.0f, 20.0f});
    EXPECT_EQ (badgeClicks + nameClicks, 2);
}

TEST_F (TopBarFixture, RightClicksAndDragsFireNothing)
{
    release ({200.0f, 20.0f}, juce::ModifierKeys::rightButtonModifier);
    release ({200.0f, 20.0f}, juce::ModifierKeys::leftButtonModifier, true);
    EXPECT_EQ (nameClicks, 0);
}

TEST_F (TopBarFixture, TooltipsOfTheNameBoxAndBadge)
{
    const auto tipAt = [this] (juce::Point<float> p)
    {
        juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (bar.localPointToGlobal (p));
        return bar.getTooltip();
    };
    bar.setBadge ("UPDATE");
    EXPECT_TRUE (tipAt (bar.badgeBounds().getCentre()).startsWith ("UPDATE"));
    EXPECT_TRUE (tipAt ({200.0f, 20.0f}).startsWith ("PRESETS"));
    EXPECT_TRUE (tipAt ({500.0f, 38.0f}).isEmpty());
}

TEST_F (TopBarFixture, CopiedShowsFor900MillisecondsThenTheStoredLabel)
{
    bar.showCopied();
    EXPECT_EQ (key (bar, copy).getButtonText(), "COPIED");
    bar.setSlot (1, leftArrow);
    EXPECT_EQ (key (bar, copy).getButtonText(), "COPIED");
    EXPECT_TRUE (key (bar, slotB).getToggleState());
    EXPECT_FALSE (key (bar, slotA).getToggleState());

    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_TRUE (pumpUntil ([&] { return key (bar, copy).getButtonText() == leftArrow; }));
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 800u);
}

TEST (TopBar, CopiedTimerOutlivingTheBarDoesNothing)
{
    auto bar = std::make_unique<tavu::TopBar> ("SOLVARK");
    bar->showCopied();
    bar.reset();
    solvark::testing::OfflineHost::pumpMessages (1000);
}

TEST (TopBar, SetPresetRepaintsOnlyOnAChange)
{
    tavu::TopBar bar ("SOLVARK");
    bar.setBounds (0, 0, 960, 40);
    bar.setVisible (true);
    auto& requests = RepaintRequests::attach (bar);

    const auto repaintsAfter = [&] (const std::function<void()>& change)
    {
        requests.areas.clear();
        change();
        solvark::testing::runMessageLoop (20); // whatever it posts
        return requests.count();
    };
    EXPECT_EQ (repaintsAfter ([&] { bar.setPreset ("Default", "FACTORY"); }), 0);
    EXPECT_GT (repaintsAfter ([&] { bar.setPreset ("Default", "USER"); }), 0);
    EXPECT_EQ (repaintsAfter ([&] { bar.setBadge (""); }), 0);
    EXPECT_GT (repaintsAfter ([&] { bar.setBadge ("UPDATE"); }), 0);
}

tavu::TopBarColours distinctColours()
{
    tavu::TopBarColours c;
    c.barTop = c.barMiddle = c.barBottom = juce::Colour (0xff101010);
    c.barShade = c.barHighlight = juce::Colour (0xff101010);
    c.keyText = c.saveKeyText = c.slotOnText = juce::Colour (0xff808080);
    c.slotOnFill = c.keyHoverOutline = juce::Colour (0xff404040);
    c.nameFill = juce::Colour (0xff202020);
    c.nameShadow = juce::Colour (0xff202020);
    c.nameEdge = c.nameHoverOutline = juce::Colour (0xff202020);
    c.presetNameText = juce::Colour (0xffff0000);
    c.kindText = juce::Colour (0xff00ff00);
    c.badgeText = juce::Colour (0xff0000ff);
    return c;
}

/** The right end of the red preset name's ink. */
int nameRightEnd (tavu::TopBar& bar)
{
    const auto image = paintComponent (bar);
    int right = 0;
    for (int y = 7; y < 33; ++y)
        for (int x = 150; x < 420; ++x)
            if (const auto p = image.getPixelAt (x, y); p.getRed() > 120 && p.getGreen() < 60 && p.getBlue() < 60)
                right = juce::jmax (right, x);
    return right;
}

TEST_F (TopBarFixture, NameEndsFourPixelsLeftOfTheKindLabel)
{
    bar.setColours (distinctColours());
    const juce::String longName ("A preset name far too long to fit into the name box of the bar at all");
    const auto kindWidth = juce::GlyphArrangement::getStringWidth (tavu::font (1, 10.0f, 0.12f), "FACTORY") + 8.0f;

    struct Case
    {
        juce::String kind, badge;
        float expectedRight;
    };
    bar.setBadge ("UPDATE");
    const auto badgeX = bar.badgeBounds().getX();
    bar.setBadge ("");

    for (const auto& c : {Case{"", "", 407.9f - 4.0f}, Case{"FACTORY", "", 407.9f - kindWidth - 4.0f},
                          Case{"", "UPDATE", badgeX - 8.0f - 4.0f}})
    {
        SCOPED_TRACE (c.kind + "/" + c.badge);
        bar.setPreset (longName, c.kind);
        bar.setBadge (c.badge);
        const auto right = (float) nameRightEnd (bar);
        EXPECT_LE (right, c.expectedRight);
        EXPECT_GE (right, c.expectedRight - 8.0f);
    }
}

TEST_F (TopBarFixture, NameBoxAndBadgeColours)
{
    bar.setPreset ("X", "");
    const auto fill =
        juce::Colour ((juce::uint8) (0x0e * 2 / 3), (juce::uint8) (0x14 * 2 / 3), (juce::uint8) (0x24 * 2 / 3));
    auto image = paintComponent (bar);

    EXPECT_TRUE (sameArgb (image.getPixelAt (300, 27), fill, 1));
    EXPECT_TRUE (sameRgb (image.getPixelAt (142, 20), palette::panel, 12));

    bar.mouseMove (mouseEventAt (bar, {300.0f, 20.0f}));
    image = paintComponent (bar);
    EXPECT_TRUE (sameRgb (image.getPixelAt (142, 20), palette::line, 12));

    bar.setBadge ("UPDATE");
    image = paintComponent (bar);
    const auto badge = bar.badgeBounds();
    const auto badgeFill = fill.overlaidWith (palette::accent.withAlpha ((juce::uint8) 0x29));
    EXPECT_TRUE (sameArgb (image.getPixelAt ((int) badge.getX() + 3, 19), badgeFill, 1));
    const auto edge = image.getPixelAt ((int) badge.getCentreX(), 12);
    EXPECT_GT (edge.getRed(), badgeFill.getRed() + 30);
    EXPECT_GT (countPixels (image, badge.toNearestInt(), palette::accentLight, 250, 3), 3);
}

TEST_F (TopBarFixture, MonogramAndProductNameUnlessDrawablesAreSet)
{
    auto image = paintComponent (bar);
    EXPECT_GT (countPixels (image, {14, 10, 20, 20}, palette::text), 20);
    EXPECT_GT (countPixels (image, {44, 8, 64, 23}, palette::text, 200, 3), 10);

    const auto square = [] (juce::Colour colour)
    {
        auto d = std::make_unique<juce::DrawableRectangle>();
        d->setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0, 0, 100, 100)));
        d->setFill (colour);
        return d;
    };
    bar.setImages (square (juce::Colours::lime), square (juce::Colours::blue));
    image = paintComponent (bar);
    EXPECT_EQ (countPixels (image, {14, 10, 20, 20}, palette::text), 0);
    EXPECT_GT (countPixels (image, {12, 8, 24, 24}, juce::Colours::lime), 400);
    EXPECT_EQ (countPixels (image, {44, 8, 64, 23}, palette::text, 200, 3), 0);
    EXPECT_GT (countPixels (image, {44, 11, 20, 17}, juce::Colours::blue), 200);
}

TEST_F (TopBarFixture, BackgroundIsRebuiltForANewScale)
{
    paintComponent (bar);
    EXPECT_EQ (bar.cachedBackground().getWidth(), 960);
    const auto first = bar.cachedBackground();

    paintComponent (bar);
    EXPECT_TRUE (bar.cachedBackground() == first);

    paintImage (1920, 80,
                [&] (juce::Graphics& g)
                {
                    g.addTransform (juce::AffineTransform::scale (2.0f));
                    bar.paintEntireComponent (g, true);
                });
    EXPECT_EQ (bar.cachedBackground().getWidth(), 1920);
    EXPECT_EQ (bar.cachedBackground().getHeight(), 80);

    bar.setColours (distinctColours());
    EXPECT_FALSE (bar.cachedBackground().isValid());
}
} // namespace
