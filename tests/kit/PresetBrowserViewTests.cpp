#include "KitTestSupport.h"
#include "PresetBrowserTestSupport.h"
#include "kit/Palette.h"

#include <gtest/gtest.h>

namespace
{
using namespace tavu::testing;
using tavu::PresetBrowser;

struct BrowserView : ::testing::Test
{
    std::unique_ptr<PresetBrowser> open (bool withModeColumn = true)
    {
        auto browser = std::make_unique<PresetBrowser> (owner.callbacks (withModeColumn));
        browser->setSize (1020, 490);
        return browser;
    }

    void press (PresetBrowser& browser, float x, float y) { browser.mouseDown (mouseEventAt (browser, {x, y})); }

    BrowserOwner owner;
};

TEST_F (BrowserView, SixRowsAndTheColumnsAt1020By490)
{
    auto browser = open();
    EXPECT_EQ (browser->visibleRowCount(), 6);
    EXPECT_EQ (browser->rowBounds (0), juce::Rectangle<int> (262, 140, 720, 38));
    EXPECT_EQ (browser->rowBounds (2), juce::Rectangle<int> (262, 220, 720, 38));
    EXPECT_NEAR (browser->columnBounds (0, 0, 1).getWidth(), 233.24f, 0.01f);
    EXPECT_NEAR (browser->columnBounds (2, 0, 1).getX(), 296.0f + 686.0f * 0.52f, 0.01f);
    EXPECT_NEAR (browser->columnBounds (3, 0, 1).getWidth(), 686.0f * 0.34f, 0.01f);

    auto plain = open (false);
    EXPECT_NEAR (plain->columnBounds (0, 0, 1).getWidth(), 274.4f, 0.01f);
    EXPECT_EQ (plain->columnBounds (2, 0, 1).getWidth(), 0.0f);
    EXPECT_NEAR (plain->columnBounds (3, 0, 1).getX(), 296.0f + 686.0f * 0.6f, 0.01f);

    browser->setSize (1020, 251);
    EXPECT_EQ (browser->visibleRowCount(), 1) << "never fewer than one";
}

TEST_F (BrowserView, CategoryRowsFitTheirColumn)
{
    struct Case
    {
        juce::StringArray fixed;
        int height, pitch;
    };
    // Eleven rows, as the product has them, close up to fit; a short list keeps its 31-pixel pitch.
    const Case cases[] = {{{"VOX", "DRUMS"}, 490, 31},
                          {{"VOX", "DRUMS", "ROOM", "BASS", "BUS", "MASTER"}, 490, 28},
                          {{"VOX", "DRUMS", "ROOM", "BASS", "BUS", "MASTER"}, 600, 31}};
    for (const auto& c : cases)
    {
        auto callbacks = owner.callbacks();
        callbacks.categories = c.fixed;
        PresetBrowser browser (callbacks);
        browser.setSize (1020, c.height);
        const auto& categories = browser.getCategories();
        const int columnBottom = c.height - 72;

        for (int i = 0; i < categories.size(); ++i)
        {
            const auto row = browser.categoryBounds (i);
            EXPECT_EQ (row, juce::Rectangle<int> (28, 108 + c.pitch * i, 210, c.pitch - 2)) << categories[i];
            EXPECT_LE (row.getBottom(), columnBottom) << categories[i] << " at height " << c.height;
            EXPECT_EQ (browser.categoryAt (row.getCentre()), i);
        }

        const auto last = browser.categoryBounds (categories.size() - 1).getCentre();
        browser.mouseDown (mouseEventAt (browser, last.toFloat()));
        EXPECT_EQ (browser.getCategory(), "User");
    }
}

TEST_F (BrowserView, RowsAreHitWithoutTheirGapsAndOnlyWhileListed)
{
    auto browser = open();
    struct Case
    {
        int x, y, row;
    };
    const Case cases[] = {{262, 140, 0}, {261, 140, -1}, {981, 177, 0},  {982, 150, -1}, {300, 178, -1}, {300, 179, -1},
                          {300, 180, 1}, {300, 340, 5},  {300, 339, -1}, {300, 380, -1}, {100, 150, -1}};
    for (const auto& c : cases)
        EXPECT_EQ (browser->rowAt ({c.x, c.y}), c.row) << c.x << ", " << c.y;

    browser->mouseWheelMove (mouseEventAt (*browser, {300, 150}), {0.0f, -1.0f, false, false, false});
    EXPECT_EQ (browser->rowAt ({300, 150}), 1);
    EXPECT_EQ (browser->rowAt ({300, 380}), -1) << "7 items, scrolled by one: six rows";
}

TEST_F (BrowserView, StarCellTogglesWithoutSelectingAndDoubleClicksLoadOnlyOutsideIt)
{
    auto browser = open();
    press (*browser, 270, 150);
    EXPECT_EQ (owner.storedFavourites, juce::StringArray ("F:F0"));
    EXPECT_EQ (browser->getSelectedKey(), "");

    // A double-click on a star: two presses toggle twice, and nothing loads.
    press (*browser, 295, 190);
    press (*browser, 295, 190);
    browser->mouseDoubleClick (mouseEventAt (*browser, {295, 190}));
    EXPECT_EQ (owner.storedFavourites, juce::StringArray ("F:F0"));
    EXPECT_TRUE (owner.loaded.isEmpty());

    press (*browser, 296, 190);
    EXPECT_EQ (browser->getSelectedKey(), "F:F1");
    browser->mouseDoubleClick (mouseEventAt (*browser, {400, 230}));
    EXPECT_EQ (browser->getSelectedKey(), "F:F2");
    EXPECT_EQ (owner.loaded, juce::StringArray ("F:F2"));

    press (*browser, 100, 108 + 31 * 4 + 5); // the fifth category, "VOX"
    EXPECT_EQ (browser->getCategory(), "VOX");
}

TEST_F (BrowserView, WheelStepsOneRowAndZeroDeltaMovesUp)
{
    auto browser = open();
    const auto wheel = [&] (float deltaY)
    {
        browser->mouseWheelMove (mouseEventAt (*browser, {300, 150}), {0.3f, deltaY, false, false, false});
        return browser->getScrollRow();
    };
    EXPECT_EQ (wheel (-0.1f), 1);
    EXPECT_EQ (wheel (-5.0f), 1) << "7 items, 6 rows";
    EXPECT_EQ (wheel (0.0f), 0);
    EXPECT_EQ (wheel (0.0f), 0);
}

TEST_F (BrowserView, FirstLayoutShowsTheSelectionAsTheThirdRow)
{
    owner.items = browserItems (20, 0);
    struct Case
    {
        const char* current;
        int scrollRow;
    };
    const Case cases[] = {{"F:F0", 0}, {"F:F1", 0}, {"F:F10", 8}, {"F:F19", 14}, {"", 0}, {"U:Gone", 0}};
    for (const auto& c : cases)
    {
        owner.currentKey = c.current;
        PresetBrowser browser (owner.callbacks());
        browser.setSize (1020, 0);
        EXPECT_EQ (browser.getScrollRow(), 0);
        browser.setSize (1020, 490);
        EXPECT_EQ (browser.getScrollRow(), c.scrollRow) << c.current;
        browser.setSize (1020, 491);
        EXPECT_EQ (browser.getScrollRow(), c.scrollRow) << "later layouts only clamp";
    }
}

TEST_F (BrowserView, ScrollThumbForSevenItems)
{
    auto browser = open();
    const auto thumbRows = [&]
    {
        const auto image = paintComponent (*browser);
        juce::Range<int> rows;
        for (int y = 100; y < 420; ++y)
        {
            const auto thumb = image.getPixelAt (1020 - 31, y);
            const auto beside = image.getPixelAt (1020 - 40, y);
            if (thumb.getBrightness() > beside.getBrightness() + 0.05f)
                rows = rows.isEmpty() ? juce::Range<int> (y, y + 1) : rows.getUnionWith (juce::Range<int> (y, y + 1));
        }
        return rows;
    };

    const auto top = thumbRows();
    EXPECT_NEAR (top.getStart(), 140, 1);
    EXPECT_NEAR (top.getLength(), 205.7, 1.5);

    browser->mouseWheelMove (mouseEventAt (*browser, {300, 150}), {0.0f, -1.0f, false, false, false});
    const auto bottom = thumbRows();
    EXPECT_NEAR (bottom.getStart() - top.getStart(), 34.3, 1.5);
    EXPECT_NEAR (bottom.getEnd(), 380, 1);

    owner.items = browserItems (6, 0);
    browser->refresh();
    EXPECT_TRUE (thumbRows().isEmpty()) << "no bar while everything fits";
}

TEST_F (BrowserView, FooterShowsTheSelectionOrTheCounts)
{
    owner.items[1].description = "Bright and close.";
    owner.items[1].tags = {" Vocal ", "AIR", ""};
    owner.items[2].tags = {"drums"};
    auto browser = open();
    const auto counts = juce::String::fromUTF8 ("4 factory \xc2\xb7 3 user \xc2\xb7 Double-click to load");

    EXPECT_EQ (browser->footerLines(), juce::StringArray (counts, ""));
    browser->setSelectedKey ("F:F1");
    EXPECT_EQ (browser->footerLines(), juce::StringArray ("Bright and close.", "#vocal  #air"));
    browser->setSelectedKey ("F:F2");
    EXPECT_EQ (browser->footerLines(), juce::StringArray ("F2", "#drums"));
    browser->setSelectedKey ("F:F3");
    EXPECT_EQ (browser->footerLines(), juce::StringArray (counts, ""));
}

TEST_F (BrowserView, EmptyListTextsPerCategory)
{
    owner.items.clear();
    auto browser = open();
    const std::pair<const char*, const char*> cases[] = {{"Favourites", "Click a star to add favourites"},
                                                         {"User", "Save a preset to see it here"},
                                                         {"Recent", "Presets you load show up here"},
                                                         {"All", "No presets match"},
                                                         {"VOX", "No presets match"}};
    for (const auto& [category, text] : cases)
    {
        browser->setCategory (category);
        EXPECT_EQ (browser->emptyListText(), text) << category;
    }
}

TEST_F (BrowserView, ChipIsCutToItsColumnWithoutEllipsis)
{
    owner.items.resize (2);
    owner.items[0].modeLabel = "A VERY LONG MODE LABEL FOR A NARROW COLUMN";
    owner.items[1].modeLabel = "HOT";
    auto callbacks = owner.callbacks();
    callbacks.chipLook = [] (const BrowserItem&) {
        return PresetBrowser::ChipLook{juce::Colours::red, juce::Colours::red};
    };
    PresetBrowser browser (callbacks);
    browser.setSize (1020, 490);

    const auto image = paintComponent (browser);
    const auto redEnd = [&] (int y)
    {
        int last = -1;
        for (int x = 600; x < 900; ++x)
            if (countPixels (image, {x, y, 1, 1}, juce::Colours::red, 200, 40) > 0)
                last = x;
        return last;
    };
    const float chipX = 296.0f + 686.0f * 0.52f;
    EXPECT_NEAR (redEnd (140 + 19), chipX + 686.0f * 0.14f - 4.0f, 2.0f);
    EXPECT_LT (redEnd (180 + 19), chipX + 686.0f * 0.14f - 30.0f) << "a short label keeps its own width";
    EXPECT_GT (redEnd (180 + 19), chipX + 20.0f);
}

TEST_F (BrowserView, PaintsTheSelectedRowInTheGlassAccent)
{
    owner.currentKey = "F:F1";
    owner.storedFavourites = {"F:F2"};
    for (auto& item : owner.items)
    {
        item.modeLabel = item.name == "F3" ? "HOT" : "VOX";
        item.settingsSummary = juce::String::fromUTF8 ("AMOUNT 3.5 \xc2\xb7 FAST \xc2\xb7 MIX 60");
        item.description = "A steady vocal with the lows kept.";
        item.tags = {"vocal", "lead"};
    }
    owner.items[2].hidden = true;
    auto browser = open();
    const auto image = paintImage (1020, 490,
                                   [&] (juce::Graphics& g)
                                   {
                                       g.fillAll (tavu::palette::background);
                                       browser->paintEntireComponent (g, true);
                                   });
    juce::PNGImageFormat png;
    auto shot = juce::File (BROWSER_SHOT_DIR).getChildFile ("preset-browser.png");
    shot.deleteFile();
    if (auto stream = shot.createOutputStream())
        png.writeImageToStream (image, *stream);

    const auto row = image.getPixelAt (600, 188);
    const auto plain = image.getPixelAt (600, 148);
    EXPECT_GT (row.getRed(), plain.getRed() + 40) << "amber over the selected row";
    EXPECT_EQ (browser->getTooltip(), "");
}

TEST_F (BrowserView, PaintingHoveringScrollingAndTooltipsReadNothing)
{
    // The owner's lists may live in a file: drawing and pointing use what the browser read.
    owner.items = browserItems (12, 3);
    owner.recent = {"F:F1", "U:U0"};
    owner.storedFavourites = {"F:F2"};
    auto browser = open();
    const auto row = browser->rowBounds (1).getCentre().toFloat();
    struct Case
    {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"paint", [&] { browser->createComponentSnapshot (browser->getLocalBounds()); }},
        {"hover", [&] { browser->mouseMove (mouseEventAt (*browser, row, {})); }},
        {"tooltip", [&] { EXPECT_EQ (browser->getTooltip(), ""); }},
        {"wheel",
         [&] {
             browser->mouseWheelMove (mouseEventAt (*browser, row, {}), {0.0f, -1.0f, false, false, false});
         }},
        {"leave", [&] { browser->mouseExit (mouseEventAt (*browser, row, {})); }},
    };
    for (const auto& c : cases)
    {
        owner.reads = 0;
        c.run();
        EXPECT_EQ (owner.reads, 0) << c.name;
    }
}

TEST_F (BrowserView, TheUsersNextActionShowsListsChangedElsewhere)
{
    struct Case
    {
        const char* name;
        std::function<void (PresetBrowser&)> act;
    };
    const Case cases[] = {
        {"a click on a category", [this] (PresetBrowser& b) { press (b, 100.0f, 108.0f + 31.0f * 3 + 10.0f); }},
        {"a click on a row", [this] (PresetBrowser& b) { press (b, 500.0f, 159.0f); }},
        {"a key", [] (PresetBrowser& b) { b.keyPressed (juce::KeyPress (juce::KeyPress::downKey)); }},
        {"a search",
         [] (PresetBrowser& b)
         {
             b.getSearchField().setText ("F", false);
             b.textEditorTextChanged (b.getSearchField());
         }},
        {"a source key",
         [] (PresetBrowser& b)
         {
             for (auto* child : b.getChildren())
                 if (auto* button = dynamic_cast<juce::Button*> (child);
                     button != nullptr && button->getName() == "USER")
                     button->onClick();
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        owner.storedFavourites = {};
        owner.recent = {};
        auto browser = open();
        owner.storedFavourites = {"F:F2"};
        owner.recent = {"U:U1", "F:F0"};
        browser->createComponentSnapshot (browser->getLocalBounds());
        EXPECT_TRUE (browser->getFavourites().isEmpty()) << "drawn as read";

        c.act (*browser);
        EXPECT_EQ (browser->getFavourites(), juce::StringArray ("F:F2"));
        EXPECT_EQ (browser->getRecentKeys(), juce::StringArray ({"U:U1", "F:F0"}));
        EXPECT_EQ (browser->categoryCount ("Recent"), 2);
    }
}
} // namespace
