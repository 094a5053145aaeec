#include "editor/PresetDialogs.h"

#include "kit/Alerts.h"
#include "plugin/FactoryPresets.h"
#include "plugin/PresetFile.h"
#include "plugin/UserPresetLibrary.h"
#include "services/Product.h"

namespace solvark::ui
{
namespace
{
    PresetDialogs::Launcher& launcherHook()
    {
        static PresetDialogs::Launcher launcher;
        return launcher;
    }

    juce::String filePattern() { return juce::String ("*") + presetFileExtension; }

    constexpr float plateScale = 16.0f / 15.0f;

    const char* notWritable = "The preset could not be saved: the presets folder is not writable.";
} // namespace

PresetDialogs::PresetDialogs (juce::Component& editorToUse, juce::Component& viewToUse, juce::LookAndFeel& lookToUse,
                              solvark::Platform& platformToUse)
    : editor (editorToUse), view (viewToUse), look (lookToUse), platform (platformToUse),
      self (std::make_shared<PresetDialogs*> (this))
{
}

PresetDialogs::~PresetDialogs()
{
    // Answers that arrive from here on find nothing to act on.
    self.reset();
    fileChooser.reset();
}

void PresetDialogs::setLauncher (Launcher launcher) { launcherHook() = std::move (launcher); }

juce::File PresetDialogs::startFolder()
{
    // A dialog given a folder that does not exist opens on its parent with the folder's name as the file
    // name (a fresh account has neither the presets folder nor Documents).
    for (const auto& folder : {presetsFolder(), juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)})
        if (folder.getFullPathName().isNotEmpty() && folder.isDirectory())
            return folder;
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

tavu::PresetMetaPlate::Options PresetDialogs::plateOptions (const juce::String& currentCategory)
{
    tavu::PresetMetaPlate::Options options;
    options.categories.add ("User");
    options.categories.addArray (factoryCategories());
    if (currentCategory.isNotEmpty())
        options.categories.addIfNotAlreadyThere (currentCategory);
    options.parseTags = [] (const juce::String& text) { return parseTags (text); };
    options.knownTags = allFactoryTags();
    return options;
}

std::function<void()> PresetDialogs::guarded (std::function<void (PresetDialogs&)> fn)
{
    return [safe = juce::Component::SafePointer<juce::Component> (&editor), weak = std::weak_ptr<PresetDialogs*> (self),
            fn = std::move (fn)]
    {
        const auto alive = weak.lock();
        if (safe != nullptr && alive != nullptr)
            fn (**alive);
    };
}

std::function<void (const tavu::PresetMetaPlate::Values&)>
PresetDialogs::plateAnswer (std::function<void (PresetDialogs&, const tavu::PresetMetaPlate::Values&)> fn)
{
    return [safe = juce::Component::SafePointer<juce::Component> (&editor), weak = std::weak_ptr<PresetDialogs*> (self),
            fn = std::move (fn)] (const tavu::PresetMetaPlate::Values& values)
    {
        const auto alive = weak.lock();
        if (safe != nullptr && alive != nullptr)
            fn (**alive, values);
    };
}

void PresetDialogs::launch (const Request& request, std::function<void (PresetDialogs&, const juce::File&)> chosen)
{
    // Replacing the chooser closes an earlier dialog; its answer never comes.
    fileChooser = std::make_unique<juce::FileChooser> (request.title, request.initial, filePattern(), true);

    auto answer = [safe = juce::Component::SafePointer<juce::Component> (&editor),
                   weak = std::weak_ptr<PresetDialogs*> (self), chosen = std::move (chosen)] (const juce::File& file)
    {
        const auto alive = weak.lock();
        if (safe == nullptr || alive == nullptr || file.getFullPathName().isEmpty())
            return;
        chosen (**alive, file);
    };

    if (auto& launcher = launcherHook())
        launcher (*fileChooser, request, std::move (answer));
    else
        fileChooser->launchAsync (request.flags, [answer = std::move (answer)] (const juce::FileChooser& dialog)
                                  { answer (dialog.getResult()); });
}

void PresetDialogs::loadPresetFile()
{
    launch ({"Load preset file", startFolder(),
             juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles},
            [] (PresetDialogs& dialogs, const juce::File& file) { dialogs.loadPresetFileChosen (file); });
}

void PresetDialogs::savePresetFile()
{
    const auto proposed =
        startFolder().getChildFile (juce::File::createLegalFileName (platform.currentName()) + presetFileExtension);
    launch ({"Save preset file", proposed,
             juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                 juce::FileBrowserComponent::warnAboutOverwriting},
            [] (PresetDialogs& dialogs, const juce::File& file) { dialogs.savePresetFileChosen (file); });
}

void PresetDialogs::loadPresetFileChosen (const juce::File& file)
{
    if (!platform.loadPresetFile (file))
        showMessage ("This is not a " + juce::String (tavu::productName) + " preset file.");
}

void PresetDialogs::savePresetFileChosen (const juce::File& file)
{
    if (!platform.savePresetFile (file))
        showMessage ("The preset file could not be written.");
    refresh();
}

void PresetDialogs::savePreset()
{
    switch (platform.resaveUserPreset())
    {
        case SaveCode::saved:
            refresh();
            break;
        case SaveCode::nameUnusable:
            showSaveAs();
            break;
        case SaveCode::writeFailed:
            showMessage (notWritable);
            break;
        default:
            break;
    }
}

void PresetDialogs::showSaveAs()
{
    const auto record = platform.currentPresetRecord();
    tavu::PresetMetaPlate::show (
        view, "Save preset", true, {record.name, record.meta.category, record.meta.tags, record.meta.description},
        plateOptions (record.meta.category),
        plateAnswer ([] (PresetDialogs& dialogs, const tavu::PresetMetaPlate::Values& v)
                     { dialogs.saveAsWith (v.name, v.category, v.tags, v.description, false); }),
        plateScale);
}

void PresetDialogs::saveAsWith (const juce::String& name, const juce::String& category, const juce::StringArray& tags,
                                const juce::String& description, bool overwrite)
{
    const PresetMeta meta{category, tags, description};

    switch (platform.saveUserPreset (name, meta, overwrite))
    {
        case SaveCode::saved:
            refresh();
            break;
        case SaveCode::nameExists:
            tavu::confirm (&view, &look, "Save preset",
                           "A preset named \"" + sanitisePresetName (name) + "\" exists. Replace it?", "REPLACE",
                           "CANCEL",
                           guarded ([name, category, tags, description] (PresetDialogs& dialogs)
                                    { dialogs.saveAsWith (name, category, tags, description, true); }));
            break;
        case SaveCode::nameUnusable:
            showMessage ("Please give the preset a name a file can have.");
            break;
        case SaveCode::writeFailed:
            showMessage (notWritable);
            break;
        default:
            break;
    }
}

void PresetDialogs::showEditMeta (const juce::String& name)
{
    const auto record = readPresetFile (presetFileFor (name));
    if (!record.has_value())
        return;

    // The edited preset keeps its name: the plate shows it but does not let it change.
    tavu::PresetMetaPlate::show (view, "Edit preset", false,
                                 {name, record->meta.category, record->meta.tags, record->meta.description},
                                 plateOptions (record->meta.category),
                                 plateAnswer ([name] (PresetDialogs& dialogs, const tavu::PresetMetaPlate::Values& v)
                                              { dialogs.applyEditedMeta (name, v); }),
                                 plateScale);
}

void PresetDialogs::applyEditedMeta (const juce::String& name, const tavu::PresetMetaPlate::Values& values)
{
    platform.editPresetMeta (name, {values.category, values.tags, values.description});
    refresh();
}

void PresetDialogs::showMessage (const juce::String& text)
{
    tavu::showMessage (&view, &look, tavu::productName, text);
}

void PresetDialogs::refresh()
{
    if (refreshBrowser)
        refreshBrowser();
}
} // namespace solvark::ui
