#pragma once

#include <functional>
#include <juce_data_structures/juce_data_structures.h>
#include <vector>

namespace tavu::settings
{
/** Keys of settings.xml; callers read them with the defaults named beside each. */
namespace keys
{
    inline constexpr const char* favourites = "favourites";               // list, empty
    inline constexpr const char* recentPresets = "recentPresets";         // list, empty
    inline constexpr const char* hiddenPresets = "hiddenPresets";         // list, empty
    inline constexpr const char* showHiddenPresets = "showHiddenPresets"; // bool, false
    inline constexpr const char* tooltips = "tooltips";                   // bool, true
    inline constexpr const char* checkForUpdates = "checkForUpdates";     // bool, true
    inline constexpr const char* lastUpdateCheck = "lastUpdateCheck";     // ms since 1970 UTC, "0"
    inline constexpr const char* updateUrl = "updateUrl";                 // address; never written
    inline constexpr const char* criticalShownPrefix = "criticalShown_";  // + version, bool, false
} // namespace keys

/** Guards creation and deletion of the settings object (not its values). */
extern juce::CriticalSection lock;

/** A fresh copy of the options of settings.xml. */
juce::PropertiesFile::Options options();

/** Where settings.xml lives. On Linux this is the per-user application-data
    folder (XDG config) plus the options' folder name, rather than JUCE's
    default of the home folder, so the layout matches the other platforms. */
juce::File defaultFile();

/** The settings folder: the parent of settings.xml. It also holds "Presets" and "logs". */
juce::File folder();

/** True when the bytes of a settings file are safe for the reader: at most
    4 MiB of strict UTF-8 XML (see tavu::outside::parseXml) with the root
    PROPERTIES, whose start tag lies in the part the framework's reader looks at
    first; every child element of the root empty or holding exactly one element
    in which no element follows text (such a value is read as that element
    written on one line, and the framework's writer crashes on such an element).
    The framework's binary forms are refused: the product writes XML. A
    reference to half of a UTF-16 pair, which earlier versions wrote for a name
    made from CESU-8 or WTF-8 bytes, is read, and only what holds it is left
    out: the entries of a list, any other value whole. The values are taken
    only as far as a save can write them back beside the product's own
    changes (see writableShare). */
bool isReadableFile (const juce::MemoryBlock& bytes);

/** Where settings files that are not readable are set aside: number 0 is
    "settings.xml.damaged", later ones add "." and their number. */
juce::File damagedFile (int number = 0);

/** Looks at a settings file before the framework reads it. One that is not
    readable is moved to the first free damagedFile() name, never replacing an
    earlier one, and logged. Several processes may look at one file at once:
    only bytes found damaged are moved (the file is first renamed to a name of
    this look's own and judged there; a good file saved meanwhile by another
    process goes back), and a file that is missing is not damaged. False when a
    damaged file stays where it is; that is logged once for as long as the same
    file stays. */
bool setAsideIfDamaged (const juce::File& file);

/** The module-wide settings object, never null. Loaded from disk on the first
    call of the module (from any thread) and shared by every instance of the
    module; deleted at JUCE shutdown, after which the next call loads it again.
    Each call first reads the file again if another process (or the other
    plug-in module) changed it since, keeping this module's unsaved changes on
    top. A file that is not readable is set aside (setAsideIfDamaged) and the
    settings start from defaults. A change (setValue, removeValue, store) is
    saved at once as a change of its key only, against what the file holds then
    (see SharedPropertiesFile). */
juce::PropertiesFile* file();

/** Deletes the settings object now (saving pending changes); the next file()
    call reloads from disk. JUCE shutdown does this; tests use it to reload. */
void release();

/** Sets a value and saves the change before returning (unless the other
    processes' lock could not be had in time: then the next save or look
    tries again). */
void store (const juce::String& key, const juce::var& value);

/** Saves the changes not yet saved; false when some still are not. */
bool saveIfNeeded();

/** A list setting split at line breaks (LF, CR or CR LF), without blank entries
    (empty or only white space); other entries are kept as they are, untrimmed. */
juce::StringArray readList (const juce::String& key);

/** The end of a list that holds its newest entries. */
enum class ListEnd
{
    front,
    back
};

/** Changes a list setting by `edit`, which gets the list as the file holds it
    when the change is saved (and again whenever the file changed before that)
    and returns it changed; the result is stored joined with "\n" and saved. A
    text that would read as the LIST element earlier versions stored lists in
    is stored in that form; an entry the file cannot hold even alone is left
    out (and logged once); a list too large for the file to load again keeps
    its newest entries, those at `newest`, so that what the user just added is
    never what is dropped. */
void editList (const juce::String& key, std::function<juce::StringArray (juce::StringArray)> edit, ListEnd newest);

/** One list's change, for editLists. */
struct ListEdit
{
    juce::String key;
    std::function<juce::StringArray (juce::StringArray)> edit;
    ListEnd newest;
};

/** Changes several lists as editList does, as one change with one save: a
    user's action that changes several lists waits for the other processes'
    lock at most once. */
void editLists (std::vector<ListEdit> edits);

/** Stores a list setting as `entries`, a list read from this module's settings
    and changed: the entries it removed and added are removed from and added to
    (at `newest`) the list as the file holds it when saved, so that another
    process's changes meanwhile stay. See editList. */
void storeList (const juce::String& key, const juce::StringArray& entries, ListEnd newest);
} // namespace tavu::settings
