#include "services/Settings.h"

#include "services/Log.h"
#include "services/OutsideText.h"
#include "services/OutsideXml.h"
#include "services/Product.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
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
    std::unique_ptr<juce::PropertiesFile> owner;
    bool releaserCreated = false;

    /** Far above any settings file the product writes; a larger file is something else. */
    constexpr size_t maxFileBytes = 4 << 20;

    /** The framework reads this much of the file to find the root element's name. */
    constexpr size_t firstReadBytes = 8192;

    /** What one list may take of the file's size and of the reader's work on
        it, so that the three lists and every other setting load together. */
    constexpr size_t maxListBytes = maxFileBytes / 16;
    constexpr juce::uint64 maxListWork = outside::maxQuotedWork / 4;

    /** Damaged files kept beside the settings file at most. */
    constexpr int maxDamagedFiles = 100;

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

    /** Each save parses every value as XML, which the framework's parser
        starts on only when the value's first character past white space is
        '<'; such a value must be safe for it. */
    bool parsesSafelyOnSave (const juce::String& value)
    {
        if (!value.containsChar ('<'))
            return true;
        const auto* text = value.toRawUTF8();
        auto* p = text;
        while (*p == ' ' || (*p >= 9 && *p <= 13))
            ++p;
        if (*p > ' ' && *p < 0x7f && *p != '<')
            return true;
        // Saved as an element, it is read back through the one-line writer.
        const auto element = tavu::outside::parseXml (text, std::strlen (text));
        return element != nullptr && writesOnOneLine (*element);
    }

    bool attributesParseSafely (const juce::XmlElement& element)
    {
        // Text between tags is held as an attribute too, but a save writes it escaped.
        if (element.isTextElement())
            return true;
        for (int i = 0; i < element.getNumAttributes(); ++i)
            if (!parsesSafelyOnSave (element.getAttributeValue (i)))
                return false;
        for (const auto* child : element.getChildIterator())
            if (!attributesParseSafely (*child))
                return false;
        return true;
    }

    /** The framework saves a value that starts like XML (its first character
        past white space is '<') as that XML and reads back only its first
        element, so a list text of that form is stored as the text of one
        element of this name, which comes back as it was saved. */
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

    /** How a list's text is stored so that it reads back as it is. */
    juce::String storedListText (const juce::String& text)
    {
        if (!text.trimStart().startsWithChar ('<'))
            return text;
        juce::XmlElement list (listTag);
        list.addTextElement (text);
        return list.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }

    /** A list loaded in the form its next save would cut short (from a file
        that earlier versions or someone else wrote) takes its stored form. */
    void protectLoadedLists (juce::PropertiesFile& settings)
    {
        for (const auto* key : {keys::favourites, keys::recentPresets, keys::hiddenPresets})
        {
            auto& values = settings.getAllProperties();
            const auto text = values[key];
            if (!listText (text).has_value() && storedListText (text) != text)
                values.set (key, storedListText (text));
        }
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
        tavu::log ("The settings file " + file.getFullPathName() + " could not be read; " +
                   (kept ? "it was moved to " + aside.getFileName()
                         : juce::String ("it could not be kept beside it and was deleted")) +
                   ", and defaults are used");
        return true;
    }

    tavu::log ("The settings file " + file.getFullPathName() +
               " could not be read or moved aside; defaults are used without saving");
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
    auto size = bytes.getSize();
    if (size > maxFileBytes)
        return false;
    const auto* text = static_cast<const char*> (bytes.getData());
    if (size >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
        text += 3, size -= 3;
    if (size == 0 || !outside::isStrictUtf8 (text, size))
        return false;
    const auto rootLength = outside::rootStartTagLength (text, size);
    if (rootLength == 0 || rootLength + 3 > firstReadBytes)
        return false;

    const auto xml = outside::parseXml (text, size);
    if (xml == nullptr || xml->getTagName() != "PROPERTIES" || !attributesParseSafely (*xml))
        return false;
    for (const auto* child : xml->getChildIterator())
    {
        if (child->isTextElement() || child->getNumChildElements() == 0)
            continue;
        const auto* only = child->getFirstChildElement();
        if (child->getNumChildElements() != 1 || only->isTextElement() || !writesOnOneLine (*only))
            return false;
    }
    return true;
}

juce::PropertiesFile* file()
{
    const juce::ScopedLock sl (lock);

    if (owner == nullptr)
    {
        // The framework's reader trusts the file; one it cannot read safely is set aside first.
        const auto path = defaultFile();
        owner = std::make_unique<juce::PropertiesFile> (setAsideIfDamaged (path) ? path : juce::File(), options());
        protectLoadedLists (*owner);

        if (!releaserCreated && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        {
            releaserCreated = true;
            new Releaser();
        }
    }

    return owner.get();
}

void release()
{
    const juce::ScopedLock sl (lock);
    owner.reset();
}

void saveIfNeeded()
{
    auto* f = file();
    const juce::ScopedLock sl (f->getLock());
    f->saveIfNeeded();
}

void store (const juce::String& key, const juce::var& value)
{
    file()->setValue (key, value);
    saveIfNeeded();
}

juce::StringArray readList (const juce::String& key)
{
    const auto value = file()->getValue (key);
    juce::StringArray entries;
    entries.addLines (listText (value).value_or (value));
    entries.removeEmptyStrings (true);
    return entries;
}

void storeList (const juce::String& key, const juce::StringArray& entries, ListEnd newest)
{
    // The file must load again: a list too large for the reader keeps the newest entries that fit.
    const auto joined = [&entries, newest] (int count)
    { return entries.joinIntoString ("\n", newest == ListEnd::front ? 0 : entries.size() - count, count); };
    const auto fits = [&joined] (int count)
    {
        const auto text = joined (count);
        const auto work = outside::attributeWork (text);
        return text.getNumBytesAsUTF8() <= maxListBytes && work.has_value() && *work <= maxListWork;
    };
    int count = entries.size();
    if (!fits (count))
    {
        int tooMany = count;
        count = 0;
        while (tooMany - count > 1)
        {
            const int middle = count + (tooMany - count) / 2;
            (fits (middle) ? count : tooMany) = middle;
        }
        tavu::log ("The settings list " + key + " keeps its newest " + juce::String (count) + " of " +
                   juce::String (entries.size()) + " entries, as many as the settings file can hold");
    }

    store (key, storedListText (joined (count)));
}
} // namespace tavu::settings
