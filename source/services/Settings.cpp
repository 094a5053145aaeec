#include "services/Settings.h"

#include "services/Product.h"

#include <memory>

namespace tavu::settings
{
juce::CriticalSection lock;

namespace
{
    std::unique_ptr<juce::PropertiesFile> owner;
    bool releaserCreated = false;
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

juce::PropertiesFile* file()
{
    const juce::ScopedLock sl (lock);

    if (owner == nullptr)
    {
        owner = std::make_unique<juce::PropertiesFile> (defaultFile(), options());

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
