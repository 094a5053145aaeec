#include "editor/SolvarkEditor.h"
#include "kit/PresetMetaPlate.h"
#include "plugin/PresetLists.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
bool pumpUntil (const std::function<bool()>& condition)
{
    return solvark::testing::runMessageLoopUntil (condition, 20000);
}

struct EditorBrowser : ::testing::Test
{
    EditorBrowser()
    {
        for (auto* list : {"favourites", "recentPresets", "hiddenPresets"})
            solvark::writeSettingsList (list, {});
    }

    SolvarkProcessor processor;
    SolvarkEditor editor{processor};
};

TEST_F (EditorBrowser, TwoClicksOnThePresetNameOpenAndCloseIt)
{
    auto& bar = editor.getTopBar();
    ASSERT_TRUE (bar.onPresetName);

    bar.onPresetName();
    auto* browser = editor.getBrowser();
    ASSERT_NE (browser, nullptr);
    ASSERT_NE (editor.getOverlay(), nullptr);
    EXPECT_EQ (browser->getBounds().withZeroOrigin(), juce::Rectangle<int> (1020, 490));
    EXPECT_EQ (browser->getSelectedKey(), "F:Default");
    EXPECT_EQ (browser->getItems().size(), 56u);

    bar.onPresetName();
    EXPECT_EQ (editor.getBrowser(), nullptr);
    EXPECT_EQ (editor.getOverlay(), nullptr);
}

TEST_F (EditorBrowser, LoadingKeepsItOpenAndEscapeClosesItLater)
{
    editor.showPresetBrowser (true);
    auto* browser = editor.getBrowser();
    ASSERT_NE (browser, nullptr);

    browser->setSelectedKey ("F:Mix Glue");
    EXPECT_TRUE (browser->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (processor.platform.currentName(), "Mix Glue");
    EXPECT_EQ (solvark::readSettingsList ("recentPresets"), juce::StringArray ("F:Mix Glue"));
    EXPECT_EQ (editor.getBrowser(), browser) << "stays open";

    editor.showPresetBrowser (true);
    EXPECT_EQ (editor.getBrowser(), browser) << "one browser at a time";

    EXPECT_TRUE (browser->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (editor.getBrowser(), browser) << "closed later, not inside its own callback";
    EXPECT_TRUE (pumpUntil ([&] { return editor.getBrowser() == nullptr; }));
    EXPECT_EQ (editor.getOverlay(), nullptr);
}

TEST_F (EditorBrowser, OverlayCloseKeyForgetsTheBrowser)
{
    editor.showPresetBrowser (true);
    ASSERT_NE (editor.getBrowser(), nullptr);
    editor.getOverlay()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (pumpUntil ([&] { return editor.getOverlay() == nullptr; }));
    EXPECT_EQ (editor.getBrowser(), nullptr);

    editor.showPresetBrowser (true);
    EXPECT_NE (editor.getBrowser(), nullptr) << "opens again";
}
TEST_F (EditorBrowser, ItsSaveAsOpensThePlateAndASaveShowsInTheOpenList)
{
    editor.showPresetBrowser (true);
    auto* browser = editor.getBrowser();
    ASSERT_NE (browser, nullptr);

    juce::Button* saveAs = nullptr;
    for (auto* child : browser->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child);
            button != nullptr && button->getButtonText() == "SAVE AS...")
            saveAs = button;
    ASSERT_NE (saveAs, nullptr);
    saveAs->triggerClick();
    EXPECT_TRUE (pumpUntil (
        [&]
        {
            for (auto* child : editor.getView().getChildren())
                if (dynamic_cast<tavu::PresetMetaPlate*> (child) != nullptr)
                    return true;
            return false;
        }));

    editor.getPresetDialogs().saveAsWith ("Browser Save", "User", {}, {}, false);
    const auto& items = browser->getItems();
    EXPECT_TRUE (
        std::any_of (items.begin(), items.end(), [] (const auto& item) { return item.name == "Browser Save"; }))
        << "the open browser refreshed after the save";
}

TEST_F (EditorBrowser, AboutReplacesAnOpenBrowser)
{
    editor.showPresetBrowser (true);
    ASSERT_NE (editor.getBrowser(), nullptr);
    editor.showAbout();
    pumpUntil ([&] { return editor.getAboutCard() != nullptr; });
    EXPECT_EQ (editor.getBrowser(), nullptr);
    EXPECT_NE (editor.getAboutCard(), nullptr);
    EXPECT_NE (editor.getOverlay(), nullptr);
}
} // namespace
