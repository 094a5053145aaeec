#include "services/SharedPropertiesFile.h"

#include "services/Log.h"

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
        enum class State
        {
            held,
            heldByAnother,
            unsupported
        };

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
                    state = State::held;
                    return;
                }
                // A file system that cannot lock a folder (NFS maps flock to a lock that needs a file open
                // for writing) is saved to without the lock, as before there was one.
                if (errno != EWOULDBLOCK && errno != EINTR)
                    return;
                if (juce::Time::getMillisecondCounter() >= deadline)
                {
                    state = State::heldByAnother;
                    return;
                }
                juce::Thread::sleep (1);
            }
#else
            juce::ignoreUnused (folder, waitMs);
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

        State state = State::unsupported;

    private:
        int fd = -1;
    };

    juce::StringPairArray noValues() { return juce::StringPairArray (false); }

    /** The file a save replaces: a settings file that is a symbolic link (into a
        folder of dotfiles, say) stays one, and what it names gets the change. */
    juce::File replacedFile (const juce::File& file)
    {
        auto target = file;
        for (int link = 0; link < 40 && target.isSymbolicLink(); ++link)
            target = target.getLinkedTarget();
        return target;
    }

    /** Saves name their temporary file beside the file as juce::TemporaryFile
        does; one that writes without the lock marks it so. */
    juce::String temporaryStem (const juce::File& target) { return target.getFileNameWithoutExtension() + "_temp"; }
    constexpr const char* withoutLockMark = "u";

    /** Removes the temporary files that saves killed midway left beside the
        file. Under the sharers' lock no save that took it is writing one, but
        one that went on without it may be; such a file, and every file when
        the lock is not held, is surely no live save's once untouched for a
        minute. */
    void removeLeftTemporaries (const juce::File& target, bool lockHeld)
    {
        const auto stem = temporaryStem (target);
        const auto extension = target.getFileExtension();
        const auto before = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1);
        for (const auto& entry : juce::RangedDirectoryIterator (target.getParentDirectory(), false,
                                                                stem + "*" + extension, juce::File::findFiles))
        {
            const auto name = entry.getFile().getFileName();
            auto mark = name.substring (stem.length(), name.length() - extension.length());
            const bool withoutLock = mark.startsWith (withoutLockMark);
            if (withoutLock)
                mark = mark.substring (1);
            if (mark.isNotEmpty() && mark.containsOnly ("0123456789abcdef_") &&
                ((lockHeld && !withoutLock) || entry.getModificationTime() < before))
                entry.getFile().deleteFile();
        }
    }
} // namespace

SharedPropertiesFile::SharedPropertiesFile (const juce::File& fileToShare,
                                            const juce::PropertiesFile::Options& optionsToUse, Reader readerToUse,
                                            Writer writerToUse)
    : juce::PropertiesFile (juce::File(), optionsToUse), diskFile (fileToShare), reader (std::move (readerToUse)),
      writer (std::move (writerToUse)), shown (noValues())
{
    seen = stampOf (diskFile);
    show (reader (diskFile).value_or (noValues()));
}

SharedPropertiesFile::~SharedPropertiesFile()
{
    // There is no later for this object: past the wait, its edits are saved without the lock rather than lost.
    save (4 * defaultLockWaitMs, true);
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

bool SharedPropertiesFile::saveEdits (int lockWaitMs) { return save (lockWaitMs, false); }

bool SharedPropertiesFile::save (int lockWaitMs, bool evenWithoutLock)
{
    const juce::ScopedLock sl (getLock());
    if (unsaved.empty())
        return true;

    const auto failed = [this] (const char* why, bool soon)
    {
        // Another sharer's lock passes soon; anything else is tried again a while later, and said once.
        retryAfter = juce::Time::getMillisecondCounter() + (soon ? 0u : 5000u);
        if (why != nullptr && lastFailure != why)
            tavu::log (juce::String ("The settings could not be saved now (") + why + "); they are kept to save later");
        lastFailure = why;
        return false;
    };

    // Every sharer locks the folder that holds the file to save.
    const auto folder = diskFile.getParentDirectory();
    if (!folder.createDirectory())
        return failed ("no settings folder", false);
    const HeldLock sharersLock (folder, lockWaitMs);
    if (sharersLock.state == HeldLock::State::heldByAnother && !evenWithoutLock)
    {
        retryAfter = 0;
        return false;
    }

    // Under the lock no sharer writes: what the file holds now is the base of this save.
    const auto onDisk = reader (diskFile);
    if (!onDisk.has_value())
        return failed (nullptr, false); // the reader says why, once for each file it cannot use
    removeLeftTemporaries (replacedFile (diskFile), sharersLock.state == HeldLock::State::held);
    const auto values = withEdits (*onDisk);
    const auto bytes = writer (values);
    if (!bytes.has_value())
        return failed ("settings that would not read back", false);
    if (!writeToDisk (*bytes, sharersLock.state == HeldLock::State::held))
        return failed ("the file cannot be written", false);

    seen = stampOf (diskFile);
    unsaved.clear();
    lastFailure = nullptr;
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
    if (!unsaved.empty() && juce::Time::getMillisecondCounter() >= retryAfter)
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

bool SharedPropertiesFile::writeToDisk (const juce::MemoryBlock& bytes, bool lockHeld) const
{
    // Written beside the file and moved over it in one step: a reader sees the old file or the new one.
    const auto target = replacedFile (diskFile);
    std::optional<juce::TemporaryFile> held;
    if (lockHeld)
        held.emplace (target);
    else
        held.emplace (target, target.getParentDirectory().getNonexistentChildFile (
                                  temporaryStem (target) + withoutLockMark +
                                      juce::String::toHexString (juce::Random::getSystemRandom().nextInt()),
                                  target.getFileExtension(), false));
    auto& temporary = *held;
    {
        juce::FileOutputStream out (temporary.getFile());
        if (!out.openedOk() || !out.write (bytes.getData(), bytes.getSize()))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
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
