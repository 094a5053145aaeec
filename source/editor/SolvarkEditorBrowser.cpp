#include "editor/PresetBrowserAdapter.h"
#include "editor/SolvarkEditor.h"

void SolvarkEditor::refreshBrowser()
{
    if (browser != nullptr)
        browser->refresh();
}

void SolvarkEditor::showPresetBrowser (bool show)
{
    if (!show)
    {
        if (browser != nullptr)
            closeOverlay();
        return;
    }
    if (browser != nullptr)
        return;

    auto callbacks = solvark::ui::presetCallbacks (solvarkProcessor);
    // Loading keeps the browser open, so the user can audition one preset after another. A user
    // preset whose file went away meanwhile cannot load; the list then shows what is there now.
    callbacks.load = [this] (const tavu::PresetBrowser::Item& item)
    {
        if (!solvark::ui::loadPresetItem (solvarkProcessor, item))
            refreshBrowser();
    };
    callbacks.saveAs = [this] { dialogs.showSaveAs(); };
    callbacks.editMeta = [this] (const tavu::PresetBrowser::Item& item) { dialogs.showEditMeta (item.name); };
    callbacks.close = [this]
    {
        closeLater (
            [] (SolvarkEditor& editor)
            {
                if (editor.browser != nullptr)
                    editor.closeOverlay();
            });
    };

    auto content = std::make_unique<tavu::PresetBrowser> (std::move (callbacks));
    auto* opened = content.get();
    openOverlay (std::move (content), {1020, 490});
    browser = opened;
    // The browser draws what it read; another process's or module's save is news to it, and it reads
    // its lists again outside its painting.
    settingsWatch = std::make_unique<tavu::settings::ChangeWatch> (
        [this]
        {
            if (browser != nullptr)
                browser->refreshLists();
        });
    if (browser->isShowing())
        browser->grabKeyboardFocus();
}
