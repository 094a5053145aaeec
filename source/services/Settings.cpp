#include "services/Settings.h"

#include "services/Log.h"
#include "services/OutsideText.h"
#include "services/OutsideXml.h"
#include "services/Product.h"

#include <cstring>
#include <memory>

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
        for (int i = 0; i < element.getNumAttributes(); ++i)
            if (!parsesSafelyOnSave (element.getAttributeValue (i)))
                return false;
        for (const auto* child : element.getChildIterator())
            if (!attributesParseSafely (*child))
                return false;
        return true;
    }

    /** Moves a settings file that is not readable out of the framework's way;
        false when it stays where it is. */
    bool setAsideIfDamaged (const juce::File& file)
    {
        if (!file.exists())
            return true;

        juce::MemoryBlock bytes;
        const bool small = file.existsAsFile() && file.getSize() <= (juce::int64) maxFileBytes;
        if (small && file.loadFileAsData (bytes) && isReadableFile (bytes))
            return true;

        const auto aside = damagedFile();
        aside.deleteFile();
        const bool moved = file.moveFileTo (aside);
        tavu::log ("The settings file " + file.getFullPathName() + " could not be read; " +
                   (moved ? "it was moved to " + aside.getFileName() + " and defaults are used"
                          : juce::String ("it could not be moved aside, and defaults are used without saving")));
        return moved;
    }
} // namespace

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

juce::File damagedFile() { return defaultFile().getSiblingFile (defaultFile().getFileName() + ".damaged"); }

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
    juce::StringArray entries;
    entries.addLines (file()->getValue (key));
    entries.removeEmptyStrings (true);
    return entries;
}

void storeList (const juce::String& key, const juce::StringArray& entries)
{
    store (key, entries.joinIntoString ("\n"));
}
} // namespace tavu::settings
