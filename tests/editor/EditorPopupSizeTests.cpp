#include "DialogTestSupport.h"
#include "MenuInspection.h"
#include "PointerMove.h"
#include "editor/SolvarkEditor.h"
#include "kit/KitTestSupport.h"
#include "kit/PresetMetaPlate.h"
#include "plugin/PresetFile.h"
#include "plugin/PresetLists.h"
#include "plugin/UserPresetLibrary.h"
#include "services/Settings.h"

#include <gtest/gtest.h>

namespace
{
using namespace solvark::testing;
using tavu::testing::screenScale;

/** The pop-up as the screen shows it. */
juce::Image shot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, screenScale (component));
}

juce::Component* childWhere (juce::Component& parent, std::function<bool (juce::Component&)> matches)
{
    for (auto* child : parent.getChildren())
        if (matches (*child))
            return child;
    return nullptr;
}

tavu::PresetMetaPlate* openPlate (SolvarkEditor& editor)
{
    for (auto* child : editor.getView().getChildren())
        if (auto* plate = dynamic_cast<tavu::PresetMetaPlate*> (child); plate != nullptr && !plate->isClosing())
            return plate;
    return nullptr;
}

/** One pop-up of the editor: how it opens (returning what to measure) and how large its own units are
    drawn at 100 %. */
struct Popup
{
    const char* name;
    std::function<juce::Component*(SolvarkEditor&)> open;
    float scaleAt100 = 1.0f;
};

constexpr float plateScale = 16.0f / 15.0f;

juce::Component* waitForMenu()
{
    pumpUntil ([] { return openMenuWindow() != nullptr; });
    return openMenuWindow();
}

juce::Component* waitForAlert()
{
    pumpUntil ([] { return frontAlert() != nullptr; });
    return frontAlert();
}

tavu::PresetBrowser& openBrowser (SolvarkEditor& editor)
{
    editor.showPresetBrowser (true);
    return *editor.getBrowser();
}

tavu::PresetBrowser::Item userItem (SolvarkEditor& editor)
{
    for (const auto& item : openBrowser (editor).getItems())
        if (item.name == "Mine")
            return item;
    ADD_FAILURE() << "no user preset in the browser";
    return {};
}

const Popup popups[] = {
    {"main menu",
     [] (SolvarkEditor& editor)
     {
         editor.showMainMenu();
         return waitForMenu();
     }},
    {"control menu",
     [] (SolvarkEditor& editor)
     {
         editor.showControlMenu ("amount");
         return waitForMenu();
     }},
    {"browser row menu",
     [] (SolvarkEditor& editor)
     {
         openBrowser (editor).showRowMenu (userItem (editor));
         return waitForMenu();
     }},
    {"rename dialog",
     [] (SolvarkEditor& editor)
     {
         openBrowser (editor).promptRename (userItem (editor));
         return waitForAlert();
     }},
    {"delete dialog",
     [] (SolvarkEditor& editor)
     {
         openBrowser (editor).confirmDelete (userItem (editor));
         return waitForAlert();
     }},
    {"message box",
     [] (SolvarkEditor& editor)
     {
         editor.showMessage ("The preset file could not be written.");
         return waitForAlert();
     }},
    {"replace confirmation",
     [] (SolvarkEditor& editor)
     {
         editor.getPresetDialogs().saveAsWith ("Mine", "User", {}, {}, false);
         return waitForAlert();
     }},
    {"update notice",
     [] (SolvarkEditor& editor)
     {
         editor.getUpdateNotices().showUpdateNotice();
         return waitForAlert();
     }},
    {"save-as plate",
     [] (SolvarkEditor& editor) -> juce::Component*
     {
         editor.getPresetDialogs().showSaveAs();
         pump();
         return openPlate (editor);
     },
     plateScale},
    {"information plate",
     [] (SolvarkEditor& editor) -> juce::Component*
     {
         rowStarting (openBrowser (editor).rowMenu (userItem (editor)), "Edit category").action();
         pump();
         return openPlate (editor);
     },
     plateScale},
    {"plate's category menu",
     [] (SolvarkEditor& editor) -> juce::Component*
     {
         editor.getPresetDialogs().showSaveAs();
         pump();
         auto* plate = openPlate (editor);
         if (plate == nullptr)
             return nullptr;
         plate->mouseDown (tavu::testing::mouseEventAt (*plate, plate->categoryBoxBounds().getCentre()));
         pumpUntil ([plate] { return childWhere (*plate, [] (auto& c) { return c.getName() == "menu"; }); });
         return childWhere (*plate, [] (auto& c) { return c.getName() == "menu"; });
     },
     plateScale},
    {"tooltip",
     [] (SolvarkEditor& editor) -> juce::Component*
     {
         // The tooltip window exists while the mouse is over the editor.
         solvark::testing::movePointerTo (editor.getTopBar().getScreenBounds().getCentre());
         pumpUntil ([&editor] { return editor.getTooltipWindow() != nullptr; });
         auto* tips = editor.getTooltipWindow();
         if (tips == nullptr)
             return nullptr;
         tips->displayTip (editor.getTopBar().getScreenBounds().getCentre(), "Undo the last change");
         return tips;
     }},
};

/** The editor at each size with a user preset to browse, rename and delete. */
class PopupSizes : public ::testing::TestWithParam<float>
{
protected:
    void SetUp() override
    {
        tavu::settings::store (tavu::settings::keys::checkForUpdates, false);
        tavu::settings::store (tavu::settings::keys::tooltips, true);
        solvark::presetsFolder().createDirectory();
        solvark::PresetRecord record;
        record.name = "Mine";
        ASSERT_TRUE (solvark::writePresetFile (solvark::presetFileFor ("Mine"), record));

        editor = std::make_unique<SolvarkEditor> (processor);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pump (100);
        // After the editor's one fit to the screen, which would make 200 % smaller on a 1920 x 1080 one.
        editor->setUiScale (GetParam(), false);
        pump();
    }

    void TearDown() override
    {
        closeAll();
        editor.reset();
        pump();
        solvark::presetsFolder().deleteRecursively();
    }

    void closeAll()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        dismissAll();
        if (auto* plate = openPlate (*editor))
            plate->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        editor->closeOverlay();
        if (auto* tips = editor->getTooltipWindow())
            tips->hideTip();
        pumpUntil ([this] { return openMenuWindow() == nullptr && openPlate (*editor) == nullptr; });
    }

    juce::String percent() const { return juce::String (juce::roundToInt (GetParam() * 100.0f)); }

    SolvarkProcessor processor;
    std::unique_ptr<SolvarkEditor> editor;
};

TEST_P (PopupSizes, EveryPopupOfTheEditorIsDrawnAtTheEditorsSize)
{
    const auto scale = GetParam();
    ASSERT_FLOAT_EQ (editor->getUiScale(), scale);

    for (const auto& popup : popups)
    {
        auto* shown = popup.open (*editor);
        ASSERT_NE (shown, nullptr) << popup.name;
        ASSERT_GT (shown->getWidth(), 0) << popup.name;
        EXPECT_NEAR (screenScale (*shown), popup.scaleAt100 * scale, 0.02f) << popup.name;
        closeAll();
    }
}

TEST_P (PopupSizes, ScreenshotsOfTheRowMenuAndTheRenameDialog)
{
    const auto item = userItem (*editor);
    openBrowser (*editor).showRowMenu (item);
    auto* menu = waitForMenu();
    ASSERT_NE (menu, nullptr);
    const auto menuShot = shot (*menu);
    EXPECT_NEAR (menuShot.getWidth(), menu->getWidth() * GetParam(), 1.0);
    saveScreenshot (menuShot, "row_menu_" + percent());
    closeAll();

    openBrowser (*editor).promptRename (item);
    auto* dialog = waitForAlert();
    ASSERT_NE (dialog, nullptr);
    const auto dialogShot = shot (*dialog);
    EXPECT_NEAR (dialogShot.getHeight(), dialog->getHeight() * GetParam(), 1.0);
    saveScreenshot (dialogShot, "rename_dialog_" + percent());
}

INSTANTIATE_TEST_SUITE_P (EditorSizes, PopupSizes, ::testing::Values (1.0f, 1.5f, 2.0f),
                          [] (const auto& scale) { return "Percent" + std::to_string ((int) (scale.param * 100.0f)); });
} // namespace
