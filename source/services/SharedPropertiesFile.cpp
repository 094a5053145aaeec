#include "services/SharedPropertiesFile.h"

#include <cerrno>

#if JUCE_LINUX || JUCE_BSD
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tavu::settings
{
namespace
{
    /** The sharers' lock: an exclusive flock on the settings folder itself, which
        leaves no file behind. Unlike fcntl locks, flock excludes two modules of
        one process too. */
    class HeldLock
    {
    public:
        HeldLock (const juce::File& folder, int waitMs)
        {
#if JUCE_LINUX || JUCE_BSD
            fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0)
                return;
            const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, waitMs);
            for (;;)
            {
                if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
                {
                    held = true;
                    return;
                }
                if (errno != EWOULDBLOCK && errno != EINTR)
                    return;
                if (juce::Time::getMillisecondCounter() >= deadline)
                    return;
                juce::Thread::sleep (1);
            }
#else
            juce::ignoreUnused (folder, waitMs);
            held = true;
#endif
        }

        ~HeldLock()
        {
#if JUCE_LINUX || JUCE_BSD
            if (fd >= 0)
                ::close (fd);
#endif
        }

        HeldLock (const HeldLock&) = delete;
        HeldLock& operator= (const HeldLock&) = delete;

        bool held = false;

    private:
        int fd = -1;
    };

    juce::StringPairArray noValues() { return juce::StringPairArray (false); }
} // namespace

SharedPropertiesFile::SharedPropertiesFile (const juce::File& fileToShare,
                                            const juce::PropertiesFile::Options& optionsToUse, Reader readerToUse)
    : juce::PropertiesFile (juce::File(), optionsToUse), diskFile (fileToShare), reader (std::move (readerToUse)),
      shown (noValues())
{
    seen = stampOf (diskFile);
    show (reader (diskFile).value_or (noValues()));
}

SharedPropertiesFile::~SharedPropertiesFile() { saveEdits (4 * defaultLockWaitMs); }

juce::File SharedPropertiesFile::lockedFolder() const { return diskFile.getParentDirectory(); }

bool SharedPropertiesFile::hasUnsavedEdits() const
{
    const juce::ScopedLock sl (getLock());
    return !unsaved.empty();
}

void SharedPropertiesFile::propertyChanged()
{
    // A plain setValue or removeValue: what it changed becomes an edit of its key.
    const juce::ScopedLock sl (getLock());
    const auto now = getAllProperties();
    for (int i = 0; i < now.size(); ++i)
    {
        const auto key = now.getAllKeys()[i];
        const auto value = now.getAllValues()[i];
        if (!shown.containsKey (key) || shown[key] != value)
            unsaved.push_back ([key, value] (juce::StringPairArray& values) { values.set (key, value); });
    }
    for (const auto& key : shown.getAllKeys())
        if (!now.containsKey (key))
            unsaved.push_back ([key] (juce::StringPairArray& values) { values.remove (juce::StringRef (key)); });
    shown = now;

    sendChangeMessage();
    saveEdits();
}

void SharedPropertiesFile::applyEdit (Edit edit)
{
    const juce::ScopedLock sl (getLock());
    auto values = getAllProperties();
    edit (values);
    unsaved.push_back (std::move (edit));
    show (values);
    saveEdits();
}

bool SharedPropertiesFile::saveEdits (int lockWaitMs)
{
    const juce::ScopedLock sl (getLock());
    if (unsaved.empty())
        return true;
    if (!diskFile.getParentDirectory().createDirectory())
        return false;

    const HeldLock sharersLock (lockedFolder(), lockWaitMs);
    if (!sharersLock.held)
        return false;

    // Under the lock no sharer writes: what the file holds now is the base of this save.
    const auto onDisk = reader (diskFile);
    if (!onDisk.has_value())
        return false;
    const auto values = withEdits (*onDisk);
    if (!writeToDisk (values))
        return false;

    seen = stampOf (diskFile);
    unsaved.clear();
    show (values);
    return true;
}

void SharedPropertiesFile::upToDate()
{
    const juce::ScopedLock sl (getLock());
    const auto now = stampOf (diskFile);
    if (!(now == seen))
    {
        // The stamp is taken first: a write after it is read again next time.
        seen = now;
        show (withEdits (reader (diskFile).value_or (noValues())));
    }
    if (!unsaved.empty())
        saveEdits (0);
}

juce::StringPairArray SharedPropertiesFile::withEdits (juce::StringPairArray values) const
{
    for (const auto& edit : unsaved)
        edit (values);
    return values;
}

void SharedPropertiesFile::show (const juce::StringPairArray& values)
{
    // Assigned directly, so that no change notice takes these for edits.
    getAllProperties() = values;
    shown = values;
}

bool SharedPropertiesFile::writeToDisk (const juce::StringPairArray& values) const
{
    // Always as attributes: a value parsed back as XML would lose whatever is not its first element.
    juce::XmlElement doc ("PROPERTIES");
    for (int i = 0; i < values.size(); ++i)
    {
        auto* e = doc.createNewChildElement ("VALUE");
        e->setAttribute ("name", values.getAllKeys()[i]);
        e->setAttribute ("val", values.getAllValues()[i]);
    }
    return doc.writeTo (diskFile, {});
}

SharedPropertiesFile::DiskStamp SharedPropertiesFile::stampOf (const juce::File& file)
{
    DiskStamp stamp;
#if JUCE_LINUX || JUCE_BSD
    struct stat info
    {
    };
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return stamp;
    stamp.device = (juce::int64) info.st_dev;
    stamp.inode = (juce::int64) info.st_ino;
    stamp.size = (juce::int64) info.st_size;
    stamp.modifiedNs = (juce::int64) info.st_mtim.tv_sec * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changedNs = (juce::int64) info.st_ctim.tv_sec * 1000000000 + info.st_ctim.tv_nsec;
#else
    if (!file.existsAsFile())
        return stamp;
    stamp.size = file.getSize();
    stamp.modifiedNs = file.getLastModificationTime().toMilliseconds() * 1000000;
#endif
    return stamp;
}
} // namespace tavu::settings
