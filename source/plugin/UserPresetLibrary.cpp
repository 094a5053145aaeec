#include "plugin/UserPresetLibrary.h"

#include "plugin/PresetFile.h"
#include "plugin/PresetLists.h"
#include "plugin/Trash.h"
#include "services/Settings.h"

#include <optional>

namespace solvark
{
namespace
{
    bool sameFile (const juce::File& a, const juce::File& b)
    {
        if (a.getFullPathName() == b.getFullPathName())
            return true;
        // Only a case-insensitive file system makes two spellings one file; on a
        // case-sensitive one they are two presets and neither may replace the other.
        return a.getFullPathName().equalsIgnoreCase (b.getFullPathName()) && a.existsAsFile() && b.existsAsFile() &&
               a.getFileIdentifier() == b.getFileIdentifier();
    }

    /** Both lists change in one save: a rename or delete waits for another process's lock at most once. */
    void replaceUserKey (const juce::String& oldName, const juce::String& newKey)
    {
        replaceInSettingsLists ({tavu::settings::keys::favourites, tavu::settings::keys::recentPresets},
                                presetKey (true, oldName), newKey);
    }

    /** Moves a file to a new name that may differ only in letter case. On a
        case-insensitive file system the target "exists" as the source itself, and
        a direct move would first delete it, so the move goes through a free name. */
    bool moveToName (const juce::File& source, const juce::File& target)
    {
        if (!target.exists())
            return source.moveFileTo (target);

        const auto between = source.getParentDirectory().getNonexistentChildFile (".rename", ".tmp", false);
        if (!source.moveFileTo (between))
            return false;
        if (between.moveFileTo (target))
            return true;
        between.moveFileTo (source);
        return false;
    }

    /** The existing user preset file of a name; a name that leads outside the presets folder has none. */
    std::optional<juce::File> existingPresetFile (const juce::String& name)
    {
        const auto file = presetFileFor (name);
        if (name.isEmpty() || !file.existsAsFile() || !isUserPresetFile (file))
            return std::nullopt;
        return file;
    }
} // namespace

juce::File presetsFolder() { return tavu::settings::folder().getChildFile ("Presets"); }

juce::File presetFileFor (const juce::String& name)
{
    // Joined as text: getChildFile takes a name that starts with '~' for a home
    // folder and would put the file outside the presets folder.
    return juce::File (presetsFolder().getFullPathName() + juce::File::getSeparatorString() + name +
                       presetFileExtension);
}

bool isUserPresetFile (const juce::File& file)
{
    return file.getFileExtension().equalsIgnoreCase (presetFileExtension) &&
           file.getParentDirectory().getFullPathName().equalsIgnoreCase (presetsFolder().getFullPathName());
}

juce::Array<juce::File> listUserPresetFiles()
{
    auto files =
        presetsFolder().findChildFiles (juce::File::findFiles, false, juce::String ("*") + presetFileExtension);
    // Names that differ only in letter case (case-sensitive disks) get a fixed
    // order too, so list positions do not depend on the directory's order.
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               {
                   const auto order = a.getFileName().compareNatural (b.getFileName(), false);
                   return order != 0 ? order < 0 : a.getFileName().compare (b.getFileName()) < 0;
               });
    return files;
}

int saveUserPresetFile (const PresetRecord& record, bool overwrite, juce::String& savedName)
{
    const auto name = sanitisePresetName (record.name);
    if (name.isEmpty())
        return nameUnusable;
    if (!presetsFolder().createDirectory())
        return writeFailed;

    const auto file = presetFileFor (name);
    if (file.exists() && !overwrite)
        return nameExists;

    auto copy = record;
    copy.name = name;
    if (!writePresetFile (file, copy))
        return writeFailed;

    savedName = name;
    return saved;
}

juce::String renameUserPresetFile (const juce::String& oldName, const juce::String& typedName)
{
    const auto newName = sanitisePresetName (typedName);
    const auto source = existingPresetFile (oldName);
    if (newName.isEmpty() || !source.has_value())
        return {};

    const auto target = presetFileFor (newName);
    if (target.exists() && !sameFile (target, *source))
        return {};

    auto record = readPresetFile (*source);
    juce::MemoryBlock original;
    if (!record.has_value() || !source->loadFileAsData (original))
        return {};
    record->name = newName;
    if (!writePresetFile (*source, *record))
        return {};

    // A move that fails (a name too long for the disk, a locked file) puts the
    // old bytes back, so a failed rename leaves the preset exactly as it was.
    if (target.getFullPathName() != source->getFullPathName() && !moveToName (*source, target))
    {
        source->replaceWithData (original.getData(), original.getSize());
        return {};
    }

    replaceUserKey (oldName, presetKey (true, newName));
    return newName;
}

bool deleteUserPresetFile (const juce::String& name)
{
    const auto file = existingPresetFile (name);
    if (!file.has_value())
        return false;
    if (!moveToTrash (*file) && !file->deleteFile())
        return false;

    replaceUserKey (name, {});
    return true;
}

bool updatePresetMeta (const juce::String& name, const PresetMeta& meta)
{
    const auto file = existingPresetFile (name);
    auto record = file.has_value() ? readPresetFile (*file) : std::nullopt;
    if (!record.has_value())
        return false;

    record->meta = meta;
    record->meta.tags = parseTags (meta.tags.joinIntoString (","));
    return writePresetFile (*file, *record);
}
} // namespace solvark
