#include "services/Settings.h"

#include "services/Diagnostics.h"
#include "services/Log.h"
#include "services/OutsideText.h"
#include "services/OutsideXml.h"
#include "services/Product.h"
#include "services/SettingsRoom.h"
#include "services/SharedPropertiesFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

#if JUCE_LINUX || JUCE_BSD
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tavu::settings
{
juce::CriticalSection lock;

namespace
{
    std::unique_ptr<SharedPropertiesFile> owner;
    bool releaserCreated = false;

    /** The framework reads this much of the file to find the root element's name. */
    constexpr size_t firstReadBytes = 8192;

    /** Damaged files kept beside the settings file at most. */
    constexpr int maxDamagedFiles = 100;

    /** Logs a line the first time only: what the file cannot hold meets every later save and look again. */
    void logOnce (const juce::String& line)
    {
        // Never destroyed: the settings object's own static may still save at module unload.
        static auto* const guard = new std::mutex();
        static auto* const said = new juce::StringArray();
        {
            const std::lock_guard<std::mutex> held (*guard);
            if (said->contains (line))
                return;
            if (said->size() >= 256)
                said->clear();
            said->add (line);
        }
        tavu::log (line);
    }

    /** A text as a log line can show it: the first characters, with each half of a UTF-16 pair as U+FFFD. */
    juce::String shown (const juce::String& text)
    {
        juce::String result;
        auto chars = text.getCharPointer();
        for (int i = 0; i < 64 && !chars.isEmpty(); ++i)
        {
            const auto c = chars.getAndAdvance();
            result += (c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff ? (juce::juce_wchar) 0xfffd : c;
        }
        return (chars.isEmpty() ? result : result + "...").quoted();
    }

    /** Whether the framework can write the element on one line: it crashes at
        an element that follows text among its siblings. */
    bool writesOnOneLine (const juce::XmlElement& element)
    {
        bool afterText = false;
        for (const auto* child : element.getChildIterator())
        {
            if (child->isTextElement())
                afterText = true;
            else if (afterText || !writesOnOneLine (*child))
                return false;
        }
        return true;
    }

    /** Earlier versions stored a list text that starts like XML as the text of
        one element of this name, as the framework's own saving keeps only the
        first element of such a value. */
    constexpr const char* listTag = "LIST";

    /** The list text held by a stored LIST element; nothing for any other value
        (a list as earlier versions stored it: its text as it is). */
    std::optional<juce::String> listText (const juce::String& value)
    {
        if (!value.startsWith (juce::String ("<") + listTag))
            return {};
        const auto* utf8 = value.toRawUTF8();
        const auto element = outside::parseXml (utf8, std::strlen (utf8));
        if (element == nullptr || !element->hasTagName (listTag) || element->getNumAttributes() != 0)
            return {};
        for (const auto* child : element->getChildIterator())
            if (!child->isTextElement())
                return {};
        return element->getAllSubText();
    }

    /** How a list's text is stored so that it reads back as it is: one that
        reads as that form is wrapped in it too. */
    juce::String storedListText (const juce::String& text)
    {
        if (!listText (text).has_value())
            return text;
        juce::XmlElement list (listTag);
        list.addTextElement (text);
        return list.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }

    bool holdsReadableSettings (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        return file.existsAsFile() && file.getSize() <= (juce::int64) maxFileBytes && file.loadFileAsData (bytes) &&
               isReadableFile (bytes);
    }

    /** A name beside `file` that no other look, in this process or another, picks. */
    juce::File claimName (const juce::File& file)
    {
        static std::atomic<juce::uint32> claims{0};
#if JUCE_LINUX || JUCE_BSD
        const auto process = (juce::int64)::getpid();
#else
        const auto process = juce::Time::getHighResolutionTicks();
#endif
        return file.getSiblingFile (
            file.getFileName() + ".checking-" + juce::String (process) + "-" +
            juce::String::toHexString ((juce::pointer_sized_int) juce::Thread::getCurrentThreadId()) + "-" +
            juce::String (++claims));
    }

    /** Moves whatever is at `from` to `to`, in one step. */
    bool moveAtOnce (const juce::File& from, const juce::File& to)
    {
        return std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
    }

    /** Moves a file only this process knows of to `to`, failing when something is there. */
    bool moveWithoutReplacing (const juce::File& from, const juce::File& to)
    {
#if JUCE_LINUX || JUCE_BSD
        const auto* source = from.getFullPathName().toRawUTF8();
        const auto* target = to.getFullPathName().toRawUTF8();
        if (::renameat2 (AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        // A file system without the flag: a hard link cannot replace either.
        return ::link (source, target) == 0 && ::unlink (source) == 0;
#else
        return !to.exists() && from.moveFileTo (to);
#endif
    }

    /** Keeps damaged bytes under the first free name of damagedFile(). */
    bool keepAside (const juce::File& claimed, juce::File& aside)
    {
        for (int number = 0; number < maxDamagedFiles; ++number)
        {
            aside = damagedFile (number);
            if (moveWithoutReplacing (claimed, aside))
                return true;
            if (!aside.exists())
            {
                // A folder that cannot move without replacing: the bytes stay under their claimed name.
                aside = claimed;
                return true;
            }
        }
        claimed.deleteFile();
        return false;
    }

    juce::StringArray listEntries (const juce::String& value)
    {
        juce::StringArray entries;
        entries.addLines (listText (value).value_or (value));
        entries.removeEmptyStrings (true);
        return entries;
    }

    /** The list's stored text, as the file can hold it: an entry it cannot hold
        even alone is left out, and a list too large for the reader keeps the
        newest entries that fit. */
    juce::String storedList (const juce::String& key, const juce::StringArray& given, ListEnd newest)
    {
        const auto storedOf = [newest] (const juce::StringArray& list, int count) {
            return storedListText (
                list.joinIntoString ("\n", newest == ListEnd::front ? 0 : list.size() - count, count));
        };
        if (const auto whole = storedOf (given, given.size()); fitsAsList (whole))
            return whole;

        // No count of entries that holds such an entry fits (a name with half of a UTF-16 pair, made from
        // CESU-8 or WTF-8 bytes, or longer than a list may be): it alone gives way. A short entry of whole
        // characters always fits.
        juce::StringArray entries;
        for (const auto& entry : given)
        {
            if ((entry.getNumBytesAsUTF8() <= 4096 && outside::isStrictUtf8 (entry)) ||
                fitsAsList (storedOf ({entry}, 1)))
                entries.add (entry);
            else
                logOnce ("The settings list " + key +
                         " leaves out an entry that the settings file cannot hold: " + shown (entry));
        }
        const auto stored = [&entries, &storedOf] (int count) { return storedOf (entries, count); };
        const auto fits = [&stored] (int count) { return fitsAsList (stored (count)); };
        int count = entries.size();
        if (count < given.size() && fits (count))
            return stored (count);

        int tooMany = count;
        count = 0;
        while (tooMany - count > 1)
        {
            const int middle = count + (tooMany - count) / 2;
            (fits (middle) ? count : tooMany) = middle;
        }
        tavu::log ("The settings list " + key + " keeps its newest " + juce::String (count) + " of " +
                   juce::String (entries.size()) + " entries, as many as the settings file can hold");
        return stored (count);
    }

    /** `onDisk` with the entries that `base` lost on the way to `mine` removed
        and those it gained added at the newest end, in `mine`'s order. */
    juce::StringArray merged (const juce::StringArray& base, const juce::StringArray& mine, juce::StringArray onDisk,
                              ListEnd newest)
    {
        for (const auto& entry : base)
            if (!mine.contains (entry))
                onDisk.removeString (entry);
        juce::StringArray added;
        for (const auto& entry : mine)
            if (!base.contains (entry) && !onDisk.contains (entry))
                added.add (entry);
        if (newest == ListEnd::front)
        {
            added.addArray (onDisk);
            return added;
        }
        onDisk.addArray (added);
        return onDisk;
    }

    /** The values of a settings document that the reader takes safely, as far
        as a save can write them back (see writableShare); nothing for other
        bytes. A value that earlier writers stored as an element reads as that
        element written on one line. What is left out is named in `notes`. */
    std::optional<juce::StringPairArray> documentValues (const juce::MemoryBlock& bytes,
                                                         juce::StringArray* notes = nullptr)
    {
        auto size = bytes.getSize();
        if (size > maxFileBytes)
            return std::nullopt;
        const auto* text = static_cast<const char*> (bytes.getData());
        if (size >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
            text += 3, size -= 3;
        if (size == 0 || !outside::isStrictUtf8 (text, size))
            return std::nullopt;
        // Earlier versions wrote a name holding half of a UTF-16 pair as a reference to it: only what holds
        // one is left out.
        constexpr auto surrogates = outside::SurrogateReferences::letThrough;
        const auto rootLength = outside::rootStartTagLength (text, size, surrogates);
        if (rootLength == 0 || rootLength + 3 > firstReadBytes)
            return std::nullopt;

        const auto xml = outside::parseXml (text, size, surrogates);
        if (xml == nullptr || xml->getTagName() != "PROPERTIES")
            return std::nullopt;
        for (const auto* child : xml->getChildIterator())
        {
            if (child->isTextElement() || child->getNumChildElements() == 0)
                continue;
            const auto* only = child->getFirstChildElement();
            if (child->getNumChildElements() != 1 || only->isTextElement() || !writesOnOneLine (*only))
                return std::nullopt;
        }

        juce::StringPairArray values (false);
        for (const auto* e : xml->getChildWithTagNameIterator ("VALUE"))
        {
            const auto name = e->getStringAttribute ("name");
            if (name.isEmpty())
                continue;
            const auto value =
                e->getFirstChildElement() != nullptr
                    ? e->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                    : e->getStringAttribute ("val");
            if (outside::isStrictUtf8 (name) && outside::isStrictUtf8 (value))
            {
                values.set (name, value);
                continue;
            }
            if (notes != nullptr)
                notes->add ("The settings value " + shown (name) +
                            " holds half of a UTF-16 pair, which the settings file cannot hold; " +
                            (isList (name) ? "the entries that hold one are" : "it is") + " left out");
            if (isList (name))
            {
                auto entries = listEntries (value);
                for (int i = entries.size(); --i >= 0;)
                    if (!outside::isStrictUtf8 (entries[i]))
                        entries.remove (i);
                values.set (name, storedListText (entries.joinIntoString ("\n")));
            }
        }
        return writableShare (values, notes);
    }

    /** The document a save writes for the values, when it reads back as them:
        every value as an attribute (the framework's own saving writes a value
        that looks like XML as that XML, which reads back as its first element only). */
    std::optional<juce::MemoryBlock> documentFor (const juce::StringPairArray& values)
    {
        juce::XmlElement doc ("PROPERTIES");
        // Put in from the last, as adding at the end walks all children.
        for (int i = values.size(); --i >= 0;)
        {
            auto* e = new juce::XmlElement ("VALUE");
            e->setAttribute ("name", values.getAllKeys()[i]);
            e->setAttribute ("val", values.getAllValues()[i]);
            doc.prependChildElement (e);
        }
        juce::MemoryOutputStream out;
        doc.writeTo (out, {});
        auto bytes = out.getMemoryBlock();
        const auto back = documentValues (bytes);
        if (!back.has_value() || !(*back == values))
            return std::nullopt;
        return bytes;
    }

    /** The values of a settings file: a file that is not readable is set aside
        first (none when it stays where it is); a missing one has none. */
    std::optional<juce::StringPairArray> readValues (const juce::File& file)
    {
        if (!setAsideIfDamaged (file))
            return std::nullopt;
        juce::MemoryBlock bytes;
        if (!file.existsAsFile() || file.getSize() > (juce::int64) maxFileBytes || !file.loadFileAsData (bytes))
            return juce::StringPairArray (false);
        juce::StringArray notes;
        auto values = documentValues (bytes, &notes);
        for (const auto& note : notes)
            logOnce (note);
        return values.value_or (juce::StringPairArray (false));
    }
} // namespace

bool setAsideIfDamaged (const juce::File& file)
{
    // Other processes may look at the same file now: only bytes this look
    // judged are moved, and a file that went missing is nobody's damage.
    for (int look = 0; look < 16; ++look)
    {
        if (!file.exists() || holdsReadableSettings (file))
            return true;

        const auto claimed = claimName (file);
        if (!moveAtOnce (file, claimed))
        {
            if (file.exists() && !holdsReadableSettings (file))
                break;
            continue;
        }

        if (holdsReadableSettings (claimed))
        {
            // Another process saved a good file after this look read the damaged one.
            if (!moveWithoutReplacing (claimed, file))
                claimed.deleteFile(); // an even newer save took its place
            continue;
        }

        juce::File aside;
        const bool kept = keepAside (claimed, aside);
        tavu::log ("The settings file " + shortenPath (file.getFullPathName()) + " could not be read; " +
                   (kept ? "it was moved to " + aside.getFileName()
                         : juce::String ("it could not be kept beside it and was deleted")) +
                   ", and defaults are used");
        return true;
    }

    // Every later save and look meets it again: it is said once for as long as the same file stays there.
    static auto* const guard = new std::mutex();
    static SharedPropertiesFile::DiskStamp said;
    const auto stamp = SharedPropertiesFile::stampOf (file);
    const std::lock_guard<std::mutex> held (*guard);
    if (!(stamp == said))
        tavu::log ("The settings file " + shortenPath (file.getFullPathName()) +
                   " could not be read or moved aside; defaults are used without saving");
    said = stamp;
    return false;
}

/** Deletes the settings object at JUCE shutdown, while JUCE still runs. */
struct Releaser : juce::DeletedAtShutdown
{
    ~Releaser() override
    {
        const juce::ScopedLock sl (lock);
        owner.reset();
        releaserCreated = false;
    }
};

juce::PropertiesFile::Options options()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "settings";
    o.filenameSuffix = ".xml";
    o.folderName = juce::String ("Tavu DSP") + "/" + productName;
    o.osxLibrarySubFolder = "Application Support";
    o.commonToAllUsers = false;
    o.ignoreCaseOfKeyNames = false;
    o.doNotSave = false;
    o.millisecondsBeforeSaving = 0;
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    o.processLock = nullptr;
    return o;
}

juce::File defaultFile()
{
    const auto o = options();
#if JUCE_LINUX || JUCE_BSD
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (o.folderName)
        .getChildFile (o.applicationName)
        .withFileExtension (o.filenameSuffix);
#else
    return o.getDefaultFile();
#endif
}

juce::File folder() { return defaultFile().getParentDirectory(); }

juce::File damagedFile (int number)
{
    const auto name = defaultFile().getFileName() + ".damaged";
    return defaultFile().getSiblingFile (number == 0 ? name : name + "." + juce::String (number));
}

bool isReadableFile (const juce::MemoryBlock& bytes)
{
    // Only what a save can write again is read: a value whose attribute form the reader would refuse
    // would turn the next save into a file that is set aside.
    const auto values = documentValues (bytes);
    return values.has_value() && documentFor (*values).has_value();
}

juce::PropertiesFile* file()
{
    const juce::ScopedLock sl (lock);

    if (owner == nullptr)
    {
        owner = std::make_unique<SharedPropertiesFile> (defaultFile(), options(), readValues, documentFor);

        if (!releaserCreated && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        {
            releaserCreated = true;
            new Releaser();
        }
    }
    else
    {
        owner->upToDate();
    }

    return owner.get();
}

void release()
{
    const juce::ScopedLock sl (lock);
    owner.reset();
}

bool saveIfNeeded()
{
    const juce::ScopedLock sl (lock);
    file();
    return owner->saveEdits();
}

void store (const juce::String& key, const juce::var& value) { file()->setValue (key, value); }

juce::StringArray readList (const juce::String& key) { return listEntries (file()->getValue (key)); }

void editList (const juce::String& key, std::function<juce::StringArray (juce::StringArray)> edit, ListEnd newest)
{
    editLists ({{key, std::move (edit), newest}});
}

void editLists (std::vector<ListEdit> edits)
{
    const juce::ScopedLock sl (lock);
    file();
    owner->applyEdit (
        [edits = std::move (edits)] (juce::StringPairArray& values)
        {
            for (const auto& list : edits)
                values.set (list.key, storedList (list.key, list.edit (listEntries (values[list.key])), list.newest));
        });
}

void storeList (const juce::String& key, const juce::StringArray& entries, ListEnd newest)
{
    // The caller's list is this process's view changed: what it removed and added is applied to the list
    // as it is on disk now, so that entries another process changed meanwhile stay as that one left them.
    // The base is the view the caller read, not the disk again: an entry another process added since
    // would count as one the caller removed.
    const juce::ScopedLock sl (lock);
    const auto base = owner != nullptr ? listEntries (owner->getValue (key)) : readList (key);
    editList (
        key,
        [base, entries, newest] (juce::StringArray onDisk)
        { return onDisk == base ? entries : merged (base, entries, std::move (onDisk), newest); },
        newest);
}
} // namespace tavu::settings
