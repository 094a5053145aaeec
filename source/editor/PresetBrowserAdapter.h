#pragma once

#include "editor/PresetListEntry.h"

class SolvarkProcessor;

namespace solvark::ui
{
/** The factory presets (hidden ones only when the user shows them), then the
    readable user preset files. Reads the table, the folder and the settings anew. */
std::vector<PresetListEntry> presetListEntries (SolvarkProcessor& processor);

/**
    The browser's callbacks for one processor. The record keeps a reference
    to the processor, so it must not outlive it. `load`, `close`, `saveAs` and
    `editMeta` stay empty: they need the editor, which sets them.
*/
tavu::PresetBrowserModel::Callbacks presetCallbacks (SolvarkProcessor& processor);

/** Loads a browser row through the Platform: a user row from its file, a
    factory row by name, recorded as recently used. Returns false when nothing
    could be loaded. */
bool loadPresetItem (SolvarkProcessor& processor, const tavu::PresetBrowserModel::Item& item);
} // namespace solvark::ui
