#include "DialogTestSupport.h"
#include "editor/PresetDialogs.h"
#include "kit/MenuLook.h"
#include "kit/PresetMetaPlate.h"
#include "plugin/FactoryPresets.h"
#include "plugin/PresetFile.h"
#include "plugin/SolvarkProcessor.h"
#include "plugin/UserPresetLibrary.h"
#include "support/IsolatedHome.h"

#include <gtest/gtest.h>

namespace
{
using namespace solvark::testing;
using solvark::PresetKind;
using solvark::ui::PresetDialogs;

juce::File scratchFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("solvark-dialog-tests");
}

/** The preset dialogs of a stand-in editor, with file dialogs that the test answers. */
class Dialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        solvark::presetsFolder().deleteRecursively();
        solvark::presetsFolder().deleteFile();
        scratchFolder().deleteRecursively();
        scratchFolder().createDirectory();
        editor->setSize (960, 340);
        editor->addAndMakeVisible (view);
        view.setBounds (0, 0, 960, 340);
        dialogs->refreshBrowser = [this] { ++refreshes; };
        PresetDialogs::setLauncher (
            [this] (juce::FileChooser&, const PresetDialogs::Request& request,
                    std::function<void (const juce::File&)> chosen)
            {
                requests.push_back (request);
                answer = std::move (chosen);
            });
    }

    void TearDown() override
    {
        dismissAll();
        PresetDialogs::setLauncher ({});
        dialogs.reset();
        solvark::presetsFolder().deleteRecursively();
        solvark::presetsFolder().deleteFile();
        scratchFolder().deleteRecursively();
    }

    void choose (const juce::File& file)
    {
        ASSERT_TRUE (answer != nullptr);
        answer (file);
        pump();
    }

    tavu::PresetMetaPlate* plate()
    {
        for (auto* child : view.getChildren())
            if (auto* p = dynamic_cast<tavu::PresetMetaPlate*> (child); p != nullptr && !p->isClosing())
                return p;
        return nullptr;
    }

    static juce::File userPreset (const juce::String& name, double amount)
    {
        solvark::presetsFolder().createDirectory();
        solvark::PresetRecord record;
        record.name = name;
        record.meta.category = "Crunch";
        record.meta.tags = {"warm"};
        record.meta.description = "Kept";
        record.values.set ("amount", amount);
        const auto file = solvark::presetFileFor (name);
        EXPECT_TRUE (solvark::writePresetFile (file, record));
        return file;
    }

    void setAmount (float value)
    {
        auto& amount = *processor.parameters.getParameter ("amount");
        amount.setValueNotifyingHost (amount.convertTo0to1 (value));
    }

    float amount()
    {
        auto& amount = *processor.parameters.getParameter ("amount");
        return amount.convertFrom0to1 (amount.getValue());
    }

    SolvarkProcessor processor;
    tavu::MenuLook look;
    std::unique_ptr<juce::Component> editor = std::make_unique<juce::Component>();
    juce::Component view;
    std::unique_ptr<PresetDialogs> dialogs = std::make_unique<PresetDialogs> (*editor, view, look, processor.platform);
    std::vector<PresetDialogs::Request> requests;
    std::function<void (const juce::File&)> answer;
    int refreshes = 0;
};

TEST_F (Dialogs, ImportingAForeignFileSaysSoAndChangesNothing)
{
    const auto folder = scratchFolder();
    juce::MemoryBlock binary;
    for (int i = 0; i < 4096; ++i)
        binary.append ("\x00\xff\x13\x80", 4);

    std::vector<juce::File> files;
    files.push_back (folder.getChildFile ("empty.solvark"));
    files.back().create();
    files.push_back (folder.getChildFile ("binary.solvark"));
    files.back().replaceWithData (binary.getData(), binary.getSize());
    files.push_back (folder.getChildFile ("other.solvark"));
    files.back().replaceWithText (R"(<?xml version="1.0"?><OTHERPRESET name="x" amount="9"/>)");
    files.push_back (folder.getChildFile ("huge.solvark"));
    {
        juce::FileOutputStream out (files.back());
        out.writeText (R"(<?xml version="1.0"?><SOLVARKPRESET name="Huge" amount="9" description=")", false, false,
                       nullptr);
        const juce::String chunk = juce::String::repeatedString ("x", 1 << 16);
        for (int i = 0; i < 64; ++i)
            out.writeText (chunk, false, false, nullptr);
        out.writeText (R"("/>)", false, false, nullptr);
    }
    files.push_back (folder.getChildFile ("missing.solvark"));

    setAmount (4.0f);
    const auto before = processor.platform.identity();

    for (const auto& file : files)
    {
        dialogs->loadPresetFile();
        ASSERT_EQ (requests.back().title, "Load preset file");
        choose (file);
        EXPECT_EQ (frontAlertMessage(), "This is not a SOLVARK preset file.") << file.getFileName();
        dismissAll();
        EXPECT_FLOAT_EQ (amount(), 4.0f) << file.getFileName();
        EXPECT_EQ (processor.platform.currentName(), before.name);
    }
}

juce::File documentsFolder() { return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory); }
juce::File homeFolder() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory); }

/** The file name box of a file dialog's browser, as the user sees it. */
juce::String typedFileName (juce::FileBrowserComponent& browser)
{
    for (auto* child : browser.getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*> (child))
            return field->getText();
    ADD_FAILURE() << "no file name box";
    return {};
}

TEST_F (Dialogs, FileDialogsStartInTheNearestFolderThatExistsWithNoFolderNameTyped)
{
    // The test makes and removes Documents: only ever in the test's own home.
    ASSERT_EQ (homeFolder().getFullPathName(), juce::String (isolateHome()));
    ASSERT_TRUE (documentsFolder().isAChildOf (homeFolder()));
    const bool hadDocuments = documentsFolder().isDirectory();

    enum class Start
    {
        presets,
        documents,
        home
    };
    const struct
    {
        const char* account;
        bool presets, documents;
        Start expected;
    } cases[] = {
        {"fresh account", false, false, Start::home},
        {"only Documents", false, true, Start::documents},
        {"only the presets folder", true, false, Start::presets},
        {"both", true, true, Start::presets},
    };

    processor.platform.setIdentity ({"Bright: Vox", PresetKind::factory, 0}, false);
    const auto proposedName = juce::File::createLegalFileName ("Bright: Vox") + ".solvark";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.account);
        if (c.presets)
            ASSERT_TRUE (solvark::presetsFolder().createDirectory());
        else
            solvark::presetsFolder().deleteRecursively();
        if (c.documents)
            ASSERT_TRUE (documentsFolder().createDirectory());
        else
            documentsFolder().deleteRecursively();

        const auto expected = c.expected == Start::presets     ? solvark::presetsFolder()
                              : c.expected == Start::documents ? documentsFolder()
                                                               : homeFolder();

        dialogs->loadPresetFile();
        const auto load = requests.back();
        EXPECT_EQ (load.initial.getFullPathName(), expected.getFullPathName());
        juce::FileBrowserComponent loadBrowser (load.flags, load.initial, nullptr, nullptr);
        EXPECT_EQ (loadBrowser.getRoot().getFullPathName(), expected.getFullPathName());
        EXPECT_EQ (typedFileName (loadBrowser), "");

        dialogs->savePresetFile();
        const auto save = requests.back();
        EXPECT_EQ (save.initial.getFullPathName(), expected.getChildFile (proposedName).getFullPathName());
        juce::FileBrowserComponent saveBrowser (save.flags, save.initial, nullptr, nullptr);
        EXPECT_EQ (saveBrowser.getRoot().getFullPathName(), expected.getFullPathName());
        EXPECT_EQ (typedFileName (saveBrowser), proposedName);
    }

    documentsFolder().deleteRecursively();
    if (hadDocuments)
        documentsFolder().createDirectory();
}

TEST_F (Dialogs, ImportingAPresetFileLoadsIt)
{
    documentsFolder().createDirectory();
    const auto file = scratchFolder().getChildFile ("Shared.solvark");
    solvark::PresetRecord record;
    record.name = "Shared";
    record.values.set ("amount", 7.5);
    ASSERT_TRUE (solvark::writePresetFile (file, record));

    dialogs->loadPresetFile();
    EXPECT_EQ (requests.back().initial, documentsFolder());
    choose (file);
    pumpUntil ([this] { return processor.platform.currentName() == "Shared"; });
    EXPECT_EQ (frontAlert(), nullptr);
    EXPECT_FLOAT_EQ (amount(), 7.5f);
    EXPECT_EQ (processor.platform.currentKind(), PresetKind::file);
}

TEST_F (Dialogs, ExportProposesTheNameInThePresetsFolderAndMakesAUserPreset)
{
    solvark::presetsFolder().createDirectory();
    processor.platform.setIdentity ({"Bright: Vox", PresetKind::factory, 0}, false);
    dialogs->savePresetFile();
    const auto request = requests.back();
    EXPECT_EQ (request.title, "Save preset file");
    EXPECT_EQ (request.initial,
               solvark::presetsFolder().getChildFile (juce::File::createLegalFileName ("Bright: Vox") + ".solvark"));
    EXPECT_NE (request.flags & juce::FileBrowserComponent::warnAboutOverwriting, 0);

    choose (solvark::presetsFolder().getChildFile ("Mine.solvark"));
    EXPECT_EQ (frontAlert(), nullptr);
    EXPECT_TRUE (solvark::presetFileFor ("Mine").existsAsFile());
    EXPECT_EQ (processor.platform.currentName(), "Mine");
    EXPECT_EQ (processor.platform.currentKind(), PresetKind::user);
    EXPECT_EQ (refreshes, 1);
}

TEST_F (Dialogs, ExportElsewhereWritesTheFileAndKeepsThePreset)
{
    documentsFolder().createDirectory();
    dialogs->savePresetFile();
    EXPECT_EQ (requests.back().initial.getParentDirectory(), documentsFolder());

    choose (scratchFolder().getChildFile ("Out.txt"));
    EXPECT_TRUE (scratchFolder().getChildFile ("Out.solvark").existsAsFile());
    EXPECT_EQ (processor.platform.currentName(), "Default");
    EXPECT_EQ (processor.platform.currentKind(), PresetKind::factory);
}

TEST_F (Dialogs, ExportIntoAMissingOrUnwritableFolderSaysSo)
{
    auto blocker = scratchFolder().getChildFile ("a-file");
    blocker.replaceWithText ("not a folder");

    for (const auto& target :
         {scratchFolder().getChildFile ("missing/Out.solvark"), blocker.getChildFile ("Out.solvark")})
    {
        dialogs->savePresetFile();
        choose (target);
        EXPECT_EQ (frontAlertMessage(), "The preset file could not be written.");
        dismissAll();
        EXPECT_FALSE (target.exists());
    }
    EXPECT_EQ (refreshes, 2);
}

TEST_F (Dialogs, ClosingTheEditorWhileADialogIsOpenIgnoresTheChoice)
{
    const auto file = userPreset ("Late", 9.0);
    dialogs->loadPresetFile();
    ASSERT_NE (dialogs->openDialog(), nullptr);
    editor.reset();
    choose (file);
    EXPECT_NE (processor.platform.currentName(), "Late");
}

TEST_F (Dialogs, AnAnswerAfterTheDialogsAreGoneIsIgnored)
{
    const auto file = userPreset ("Late", 9.0);
    dialogs->loadPresetFile();
    ASSERT_NE (dialogs->openDialog(), nullptr);
    dialogs.reset();
    choose (file);
    EXPECT_NE (processor.platform.currentName(), "Late");
}

TEST_F (Dialogs, CancellingADialogChangesNothing)
{
    dialogs->loadPresetFile();
    choose ({});
    dialogs->savePresetFile();
    choose ({});
    EXPECT_EQ (frontAlert(), nullptr);
    EXPECT_EQ (refreshes, 0);
}

TEST_F (Dialogs, SaveOnAReadableUserPresetSavesSilently)
{
    userPreset ("Mine", 2.0);
    ASSERT_TRUE (processor.platform.loadUserPreset ("Mine"));
    pumpUntil ([this] { return processor.platform.currentName() == "Mine"; });
    setAmount (6.0f);

    dialogs->savePreset();
    EXPECT_EQ (refreshes, 1);
    EXPECT_EQ (frontAlert(), nullptr);
    const auto saved = solvark::readPresetFile (solvark::presetFileFor ("Mine"));
    ASSERT_TRUE (saved.has_value());
    EXPECT_DOUBLE_EQ ((double) saved->values["amount"], 6.0);
    EXPECT_EQ (saved->meta.category, "Crunch");
    EXPECT_EQ (saved->meta.description, "Kept");
}

TEST_F (Dialogs, SaveAsIntoAPresetsFolderThatCannotBeWrittenSaysSo)
{
    // A file where the folder should be: no one can write there, not even root.
    ASSERT_TRUE (solvark::presetsFolder().getParentDirectory().createDirectory());
    ASSERT_TRUE (solvark::presetsFolder().replaceWithText ("not a folder"));
    dialogs->saveAsWith ("New one", "User", {}, {}, false);
    EXPECT_EQ (frontAlertMessage(), "The preset could not be saved: the presets folder is not writable.");
    dismissAll();
    EXPECT_EQ (solvark::presetsFolder().loadFileAsString(), "not a folder");
    EXPECT_EQ (processor.platform.currentName(), "Default");
    EXPECT_EQ (refreshes, 0);
}

TEST_F (Dialogs, SaveAsOverAnExistingNameAsksFirst)
{
    const auto file = userPreset ("Taken", 1.0);
    const auto before = file.loadFileAsString();
    setAmount (8.0f);

    struct Case
    {
        int key;
        bool replaced;
    };
    for (const auto& c : {Case{juce::KeyPress::escapeKey, false}, Case{juce::KeyPress::returnKey, true}})
    {
        dialogs->saveAsWith ("Taken", "User", {"new"}, "Replaced", false);
        EXPECT_EQ (frontAlertMessage(), "A preset named \"Taken\" exists. Replace it?");
        pressOnAlert (c.key);
        pump (30);
        EXPECT_EQ (file.loadFileAsString() != before, c.replaced);
    }

    const auto saved = solvark::readPresetFile (file);
    ASSERT_TRUE (saved.has_value());
    EXPECT_DOUBLE_EQ ((double) saved->values["amount"], 8.0);
    EXPECT_EQ (saved->meta.description, "Replaced");
    EXPECT_EQ (processor.platform.currentName(), "Taken");
    EXPECT_EQ (processor.platform.currentKind(), PresetKind::user);
}

TEST_F (Dialogs, SaveAsWithANameNoFileCanHoldSaysSo)
{
    dialogs->saveAsWith ("///", "User", {}, {}, false);
    EXPECT_EQ (frontAlertMessage(), "Please give the preset a name a file can have.");
    dismissAll();
    EXPECT_FALSE (solvark::presetsFolder().exists() && solvark::listUserPresetFiles().size() > 0);
    EXPECT_EQ (processor.platform.currentName(), "Default");
}
} // namespace

namespace
{
TEST_F (Dialogs, SaveWithoutAReadableUserPresetAsksForAName)
{
    const auto outside = scratchFolder().getChildFile ("Outside.solvark");
    ASSERT_TRUE (solvark::writePresetFile (outside, {"Outside", {}, {}}));
    userPreset ("Gone", 3.0);

    struct Case
    {
        const char* what;
        std::function<void()> select;
        const char* proposed;
    };
    const Case cases[] = {
        {"factory Default", [] {}, "My preset"},
        {"a file from outside", [&] { processor.platform.loadPresetFile (outside); }, "Outside"},
        {"a user preset whose file has gone",
         [&]
         {
             processor.platform.loadUserPreset ("Gone");
             solvark::presetFileFor ("Gone").deleteFile();
         },
         "Gone"},
    };
    for (const auto& c : cases)
    {
        c.select();
        pump();
        dialogs->savePreset();
        auto* shown = plate();
        ASSERT_NE (shown, nullptr) << c.what;
        EXPECT_EQ (shown->nameField().getText(), c.proposed) << c.what;
        EXPECT_FALSE (shown->nameField().isReadOnly());
        EXPECT_EQ (refreshes, 0);
        shown->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        pump (30);
        EXPECT_EQ (plate(), nullptr);
    }
}

TEST_F (Dialogs, TheSaveAsPlateSavesANewUserPreset)
{
    setAmount (5.0f);
    dialogs->showSaveAs();
    auto* shown = plate();
    ASSERT_NE (shown, nullptr);
    shown->nameField().setText ("Fresh", false);
    shown->descriptionField().setText ("Bright and loud", false);
    shown->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump (30);

    const auto saved = solvark::readPresetFile (solvark::presetFileFor ("Fresh"));
    ASSERT_TRUE (saved.has_value());
    EXPECT_EQ (saved->meta.description, "Bright and loud");
    EXPECT_DOUBLE_EQ ((double) saved->values["amount"], 5.0);
    EXPECT_EQ (processor.platform.currentName(), "Fresh");
    EXPECT_EQ (refreshes, 1);
}

TEST_F (Dialogs, EditingInformationKeepsTheNameAndRewritesTheRest)
{
    userPreset ("Mine", 2.0);
    dialogs->showEditMeta ("Mine");
    auto* shown = plate();
    ASSERT_NE (shown, nullptr);
    EXPECT_TRUE (shown->nameField().isReadOnly());
    shown->nameField().setText ("Renamed", false);
    shown->descriptionField().setText ("New words", false);
    shown->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump (30);

    EXPECT_FALSE (solvark::presetFileFor ("Renamed").exists());
    const auto saved = solvark::readPresetFile (solvark::presetFileFor ("Mine"));
    ASSERT_TRUE (saved.has_value());
    EXPECT_EQ (saved->meta.description, "New words");
    EXPECT_EQ (saved->meta.category, "Crunch");
    EXPECT_DOUBLE_EQ ((double) saved->values["amount"], 2.0);
    EXPECT_EQ (refreshes, 1);

    dialogs->showEditMeta ("Not there");
    EXPECT_EQ (plate(), nullptr);
}

TEST_F (Dialogs, APlateAnsweredAfterTheEditorIsGoneSavesNothing)
{
    dialogs->showSaveAs();
    auto* shown = plate();
    ASSERT_NE (shown, nullptr);
    shown->nameField().setText ("Orphan", false);
    editor.reset(); // the plate's parent lives on in this test; the editor does not
    shown->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump (30);
    EXPECT_FALSE (solvark::presetFileFor ("Orphan").exists());
}

TEST (PresetDialogOptions, CategoriesStartWithUserAndTagsComeFromTheFactoryTable)
{
    const auto options = PresetDialogs::plateOptions();
    ASSERT_FALSE (options.categories.isEmpty());
    EXPECT_EQ (options.categories[0], "User");
    EXPECT_EQ (options.categories.size(), solvark::factoryCategories().size() + 1);
    EXPECT_EQ (options.knownTags, solvark::allFactoryTags());
    EXPECT_EQ (options.parseTags ("#Warm, warm;Punchy"), solvark::parseTags ("#Warm, warm;Punchy"));

    EXPECT_EQ (PresetDialogs::plateOptions ("Crunch").categories.size(), options.categories.size() + 1);
    EXPECT_EQ (PresetDialogs::plateOptions ("VOX").categories, options.categories);
}
} // namespace
