#include "MenuInspection.h"
#include "editor/MainMenu.h"
#include "editor/SystemOpen.h"
#include "kit/Links.h"
#include "plugin/SolvarkProcessor.h"
#include "plugin/UserPresetLibrary.h"
#include "services/Log.h"
#include "services/Settings.h"
#include "services/TestKeys.h"
#include "services/UpdateChecker.h"
#include "support/LogLines.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
using namespace solvark::testing;
using solvark::ui::buildMainMenu;
namespace keys = tavu::settings::keys;

juce::String signedManifest (const juce::String& latest)
{
    return TestKeys::signedText (R"({"product":"SOLVARK","latest":")" + latest +
                                 R"(","notes":["Meter fix"],"download":{"win":"https://www.tavudsp.com/s.exe"}})");
}

class MainMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavu::settings::release();
        tavu::settings::defaultFile().deleteFile();
        checker.resetForTests();

        actions.showUpdate = [this] { calls.add ("update"); };
        actions.copySlot = [this] { calls.add ("copy"); };
        actions.loadPresetFile = [this] { calls.add ("load"); };
        actions.savePresetFile = [this] { calls.add ("save"); };
        actions.refreshBrowser = [this] { calls.add ("refresh"); };
        actions.setTooltipsShown = [this] (bool on) { calls.add (on ? "tips on" : "tips off"); };
        actions.chooseUiScale = [this] (float s) { calls.add ("scale " + juce::String (s)); };
        actions.checkNow = [this] { calls.add ("check"); };
        actions.copySystemInfo = [this] { calls.add ("info"); };
        actions.showAbout = [this] { calls.add ("about"); };

        solvark::ui::setSystemOpener (
            [this] (const juce::File& f)
            {
                opened.add (f.getFullPathName());
                return true;
            });
        tavu::setLinkOpener ([this] (const juce::String& address) { opened.add (address); });
    }

    void TearDown() override
    {
        solvark::ui::setSystemOpener ({});
        tavu::setLinkOpener ({});
        checker.resetForTests();
    }

    juce::PopupMenu menu (float scale = 1.0f) { return buildMainMenu (*editor, processor, scale, actions); }

    void knowUpdate (const juce::String& version)
    {
        checker.setVerificationKey (TestKeys::get().publicKey);
        checker.fetch = [version] (const juce::URL&, const juce::String&, int) { return signedManifest (version); };
        ASSERT_TRUE (checker.check (true));
    }

    tavu::online::UpdateChecker& checker = tavu::online::UpdateChecker::instance();
    SolvarkProcessor processor;
    std::unique_ptr<juce::Component> editor = std::make_unique<juce::Component>();
    solvark::ui::MainMenuActions actions;
    juce::StringArray calls, opened;
};

TEST_F (MainMenu, FreshSettingsGiveTheRowsInOrderWithTheirStates)
{
    const auto m = menu();
    EXPECT_EQ (textsOf (m).joinIntoString ("|"),
               utf8 ("Init preset|Copy A → B|-|Load preset file…|Save preset file…|Open presets folder|"
                     "Show hidden presets|-|UI size|Tooltips|-|SC HPF|Oversampling|External Sidechain|"
                     "Offline Render 4x|-|MIDI learn|-|Check for updates|Check now|-|User manual|Copy system info|"
                     "Open log folder|About SOLVARK"));

    struct Case
    {
        const char* text;
        const char* right;
        const char* tipStart;
    };
    const Case cases[] = {
        {"Copy A", "Ctrl+Shift+C", "COPY · "},
        {"Show hidden presets", "OFF", "HIDDEN PRESETS · "},
        {"UI size", "100 %", "UI SIZE · "},
        {"Tooltips", "ON", "TOOLTIPS · "},
        {"SC HPF", "Auto", "SIDECHAIN HIGH-PASS · "},
        {"Oversampling", "2x", "OVERSAMPLING · "},
        {"External Sidechain", "OFF", "EXTERNAL INPUT · "},
        {"Offline Render 4x", "ON", "OFFLINE RENDER 4x · "},
        {"MIDI learn", "", "MIDI · "},
        {"Check for updates", "ON", "UPDATES · "},
        {"About", "v1.0.1", "ABOUT · version, build, credits and the user manual"},
    };
    for (const auto& c : cases)
    {
        const auto row = rowStarting (m, c.text);
        EXPECT_EQ (row.right, c.right) << c.text;
        EXPECT_TRUE (row.tip.startsWith (utf8 (c.tipStart))) << c.text << " " << row.tip;
        EXPECT_TRUE (row.enabled);
        EXPECT_FALSE (row.ticked);
    }
}

TEST_F (MainMenu, AKnownUpdateComesFirstAndOpensTheNotice)
{
    knowUpdate ("1.0.2");
    const auto rows = rowsOf (menu());
    ASSERT_FALSE (rows.empty());
    EXPECT_EQ (rows[0].text, utf8 ("Update available: 1.0.2…"));
    EXPECT_EQ (rows[0].tip, utf8 ("UPDATE · what is new, and the download link"));
    rows[0].action();
    EXPECT_EQ (calls, juce::StringArray ({"update"}));
}

TEST_F (MainMenu, OnSlotBTheCopyRowGoesBackToA)
{
    processor.platform.selectSlot (1);
    EXPECT_EQ (rowStarting (menu(), "Copy ").text, utf8 ("Copy B → A"));
}

TEST_F (MainMenu, UiSizeTicksTheCurrentSizeOnly)
{
    struct Case
    {
        float scale;
        const char* right;
        int ticked; // index into the five sizes, -1 for none
    };
    for (const auto& c : {Case{1.25f, "125 %", 2}, Case{1.3f, "130 %", -1}, Case{0.75f, "75 %", 0}})
    {
        const auto row = rowStarting (menu (c.scale), "UI size");
        EXPECT_EQ (row.right, c.right);
        ASSERT_NE (row.subMenu, nullptr);
        const auto sizes = rowsOf (*row.subMenu);
        ASSERT_EQ (sizes.size(), 5u);
        EXPECT_EQ (textsOf (*row.subMenu).joinIntoString ("|"), "75 %|100 %|125 %|150 %|200 %");
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (sizes[(size_t) i].ticked, i == c.ticked) << c.scale << " " << i;
    }

    rowsOf (*rowStarting (menu(), "UI size").subMenu)[3].action();
    EXPECT_EQ (calls, juce::StringArray ({"scale 1.5"}));
}

TEST_F (MainMenu, SettingRowsToggleAndSaveTheirSetting)
{
    rowStarting (menu(), "Show hidden presets").action();
    rowStarting (menu(), "Tooltips").action();
    rowStarting (menu(), "Check for updates").action();

    tavu::settings::release(); // what is on disk
    EXPECT_TRUE (tavu::settings::file()->getBoolValue (keys::showHiddenPresets, false));
    EXPECT_FALSE (tavu::settings::file()->getBoolValue (keys::tooltips, true));
    EXPECT_FALSE (tavu::settings::file()->getBoolValue (keys::checkForUpdates, true));
    EXPECT_EQ (calls, juce::StringArray ({"refresh", "tips off"}));

    const auto m = menu();
    EXPECT_EQ (rowStarting (m, "Show hidden presets").right, "ON");
    EXPECT_EQ (rowStarting (m, "Tooltips").right, "OFF");
    EXPECT_EQ (rowStarting (m, "Check for updates").right, "OFF");
}

TEST_F (MainMenu, ParameterRowsChangeTheirParameterInOneGesture)
{
    auto& os = *processor.parameters.getParameter ("os");
    const auto osRow = rowStarting (menu(), "Oversampling");
    const auto choices = rowsOf (*osRow.subMenu);
    EXPECT_EQ (textsOf (*osRow.subMenu).joinIntoString ("|"), "1x|2x|4x");
    EXPECT_TRUE (choices[1].ticked);
    choices[2].action();
    EXPECT_EQ (os.convertFrom0to1 (os.getValue()), 2.0f);
    EXPECT_EQ (rowStarting (menu(), "Oversampling").right, "4x");

    rowStarting (menu(), "External Sidechain").action();
    EXPECT_EQ (processor.parameters.getParameter ("scExt")->getValue(), 1.0f);
    EXPECT_EQ (rowStarting (menu(), "External Sidechain").right, "ON");
    EXPECT_TRUE (processor.undoManager.canUndo());
}

TEST_F (MainMenu, MidiRowCountsMappingsAndOffersClearAll)
{
    auto& learn = processor.platform.midiLearn;
    const auto empty = rowStarting (menu(), "MIDI learn");
    EXPECT_EQ (empty.right, "");
    const auto emptyRows = rowsOf (*empty.subMenu);
    EXPECT_EQ (textsOf (*empty.subMenu).joinIntoString ("|"), "Learn|-|No mappings yet|-|Clear all");
    EXPECT_EQ (emptyRows[2].right, "Right-click a control");
    EXPECT_FALSE (emptyRows[2].enabled);
    EXPECT_FALSE (emptyRows[4].enabled);

    juce::MidiBuffer midi;
    int cc = 0;
    for (auto* id : {"amount", "mix", "output"})
    {
        learn.learn (id);
        midi.clear();
        midi.addEvent (juce::MidiMessage::controllerEvent (1, cc += 7, 64), 0);
        learn.scanMidi (midi);
        learn.applyPending();
    }
    ASSERT_EQ (learn.mappings().size(), 3u);

    const auto three = rowStarting (menu(), "MIDI learn");
    EXPECT_EQ (three.right, "3 CC");
    EXPECT_EQ (textsOf (*three.subMenu).joinIntoString ("|"),
               "Learn|-|Forget CC 7  Amount|Forget CC 14  Mix|Forget CC 21  Output|-|Clear all");
    EXPECT_TRUE (rowStarting (*three.subMenu, "Clear all").enabled);
    EXPECT_EQ (rowStarting (*three.subMenu, "Forget CC 14").tip,
               utf8 ("FORGET · removes this controller from the control"));
    EXPECT_EQ (rowStarting (*rowStarting (*three.subMenu, "Learn").subMenu, "Mix").right, "CC 14");

    rowStarting (*three.subMenu, "Forget CC 14").action();
    EXPECT_EQ (learn.ccFor ("mix"), -1);
    rowStarting (*rowStarting (menu(), "MIDI learn").subMenu, "Clear all").action();
    EXPECT_TRUE (learn.mappings().empty());
}

TEST_F (MainMenu, WhileLearningTheTargetIsTickedAndCanBeCancelled)
{
    processor.platform.midiLearn.learn ("snap");
    const auto midi = rowStarting (menu(), "MIDI learn");
    const auto learnRows = rowsOf (*rowStarting (*midi.subMenu, "Learn").subMenu);
    for (const auto& row : learnRows)
        EXPECT_EQ (row.ticked, row.text == "Snap") << row.text;
    EXPECT_EQ (learnRows.size(), (size_t) processor.getParameters().size());

    const auto cancel = rowStarting (*midi.subMenu, "Cancel learn");
    EXPECT_EQ (cancel.right, "Snap");
    cancel.action();
    EXPECT_TRUE (processor.platform.midiLearn.learnTargetId().isEmpty());
}

TEST_F (MainMenu, ActionsDoNothingOnceTheEditorIsGone)
{
    const auto m = menu();
    processor.platform.midiLearn.learn ("snap");
    editor.reset();

    for (const char* text : {"Load preset", "Save preset", "Tooltips", "Show hidden", "Check now", "Copy system",
                             "About", "Copy ", "Init preset"})
        rowStarting (m, text).action();
    rowStarting (*rowStarting (m, "UI size").subMenu, "150").action();
    rowStarting (*rowStarting (m, "MIDI learn").subMenu, "Clear all").action();

    EXPECT_TRUE (calls.isEmpty());
    EXPECT_TRUE (tavu::settings::file()->getBoolValue (keys::tooltips, true));
    EXPECT_EQ (processor.platform.midiLearn.learnTargetId(), "snap");

    // Rows that need no editor still work.
    rowStarting (m, "External Sidechain").action();
    EXPECT_EQ (processor.parameters.getParameter ("scExt")->getValue(), 1.0f);
}

TEST_F (MainMenu, FolderRowsCreateAndOpenTheirFolders)
{
    solvark::presetsFolder().deleteRecursively();
    rowStarting (menu(), "Open presets folder").action();
    rowStarting (menu(), "Open log folder").action();
    EXPECT_TRUE (solvark::presetsFolder().isDirectory());
    EXPECT_EQ (opened,
               juce::StringArray (solvark::presetsFolder().getFullPathName(), tavu::logFolder().getFullPathName()));
}

TEST_F (MainMenu, AFolderThatCannotBeCreatedIsLoggedAndNotOpened)
{
    solvark::presetsFolder().deleteRecursively();
    ASSERT_TRUE (solvark::presetsFolder().replaceWithText ("a file"));
    clearLog();

    rowStarting (menu(), "Open presets folder").action();
    EXPECT_TRUE (opened.isEmpty());
    EXPECT_EQ (logLines(), juce::StringArray ("The folder ~/.config/Tavu DSP/SOLVARK/Presets could not be created"));

    solvark::presetsFolder().deleteFile();
    clearLog();
}

/** PATH set to one folder for a scope. */
class ScopedPath
{
public:
    explicit ScopedPath (const juce::File& folder) : previous (juce::SystemStats::getEnvironmentVariable ("PATH", {}))
    {
        setenv ("PATH", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~ScopedPath() { setenv ("PATH", previous.toRawUTF8(), 1); }

private:
    juce::String previous;
};

TEST_F (MainMenu, FolderRowsSayWhereTheFolderIsWhenNoFileBrowserOpensIt)
{
    solvark::ui::setSystemOpener ({});
    juce::StringArray messages;
    actions.showMessage = [&messages] (const juce::String& text) { messages.add (text); };

    const auto programs = juce::File::createTempFile ("programs");
    ASSERT_TRUE (programs.createDirectory().wasOk());
    const ScopedPath path (programs);

    struct Case
    {
        const char* opener; // the xdg-open on PATH; none when empty
        const char* row;
        juce::File folder;
        const char* what;
        const char* logged;
    };
    const Case cases[] = {
        {"", "Open presets folder", solvark::presetsFolder(), "presets", "~/.config/Tavu DSP/SOLVARK/Presets"},
        {"", "Open log folder", tavu::logFolder(), "log", "~/.config/Tavu DSP/SOLVARK/logs"},
        {"#!/bin/sh\nexit 3\n", "Open presets folder", solvark::presetsFolder(), "presets",
         "~/.config/Tavu DSP/SOLVARK/Presets"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.row) + (juce::String (c.opener).isEmpty() ? ", no opener" : ", failing opener"));
        messages.clear();
        clearLog();
        const auto opener = programs.getChildFile ("xdg-open");
        opener.deleteFile();
        if (juce::String (c.opener).isNotEmpty())
        {
            ASSERT_TRUE (opener.replaceWithText (c.opener));
            ASSERT_TRUE (opener.setExecutePermission (true));
        }

        rowStarting (menu(), c.row).action();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return !messages.isEmpty(); }, 20000));
        EXPECT_EQ (messages, juce::StringArray ("No file browser could be opened here. Your " + juce::String (c.what) +
                                                " folder is " + c.folder.getFullPathName() + "."));
        EXPECT_EQ (logLines(), juce::StringArray ("No file browser opened the folder " + juce::String (c.logged)));
    }
    clearLog();
    programs.deleteRecursively();
}
} // namespace
