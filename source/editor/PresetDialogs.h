#pragma once

#include "kit/PresetMetaPlate.h"
#include "plugin/Platform.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace solvark::ui
{
/** The editor's preset dialogs: importing and exporting single preset files through the file
    dialog, SAVE over the current user preset, the save-as plate (asking before it replaces a
    preset), the information plate of a user preset, and the message box that reports failures.

    Owned by the editor. At most one file dialog is open; a later one replaces it. Every
    asynchronous answer (a chosen file, a plate's save, a confirmation) does nothing once the
    editor or this object is gone. Message thread only. */
class PresetDialogs
{
public:
    /** `editor` guards the answers. Plates lie over `view`, the editor's scaled content, and message
        boxes belong to it: they close with it and are as large as it appears. */
    PresetDialogs (juce::Component& editor, juce::Component& view, juce::LookAndFeel& look,
                   solvark::Platform& platform);
    ~PresetDialogs();

    /** Refreshes an open preset browser after a save; unset when none is open. */
    std::function<void()> refreshBrowser;

    void loadPresetFile();
    void savePresetFile();
    void loadPresetFileChosen (const juce::File& file);
    void savePresetFileChosen (const juce::File& file);

    /** The SAVE key: saves over the current user preset, or asks for a name when there is none. */
    void savePreset();
    void showSaveAs();
    void saveAsWith (const juce::String& name, const juce::String& category, const juce::StringArray& tags,
                     const juce::String& description, bool overwrite);
    void showEditMeta (const juce::String& name);
    void applyEditedMeta (const juce::String& name, const tavu::PresetMetaPlate::Values& values);
    void showMessage (const juce::String& text);

    /** The nearest folder that exists: the presets folder, else the documents folder, else home. */
    static juce::File startFolder();
    /** The plates' categories ("User", then the factory's), tag parser and known tags. A preset's own
        category that is not among them is added, so that saving never changes it unasked. */
    static tavu::PresetMetaPlate::Options plateOptions (const juce::String& currentCategory = {});

    /** What a file dialog was opened with. */
    struct Request
    {
        juce::String title;
        juce::File initial;
        int flags = 0;
    };

    /** Shows a file dialog and later calls `chosen` with the chosen file (empty when cancelled). */
    using Launcher = std::function<void (juce::FileChooser& chooser, const Request& request,
                                         std::function<void (const juce::File&)> chosen)>;

    /** Replaces how dialogs are shown (tests answer them directly); empty restores launchAsync. */
    static void setLauncher (Launcher launcher);

    /** The open file dialog, if any. */
    juce::FileChooser* openDialog() const { return fileChooser.get(); }

private:
    void launch (const Request& request, std::function<void (PresetDialogs&, const juce::File&)> chosen);
    /** `fn` with this object, later, only while the editor and this object exist. */
    std::function<void()> guarded (std::function<void (PresetDialogs&)> fn);
    std::function<void (const tavu::PresetMetaPlate::Values&)>
    plateAnswer (std::function<void (PresetDialogs&, const tavu::PresetMetaPlate::Values&)> fn);
    void refresh();

    juce::Component& editor;
    juce::Component& view;
    juce::LookAndFeel& look;
    solvark::Platform& platform;
    std::unique_ptr<juce::FileChooser> fileChooser;
    std::shared_ptr<PresetDialogs*> self;

    JUCE_DECLARE_NON_COPYABLE (PresetDialogs)
};
} // namespace solvark::ui
