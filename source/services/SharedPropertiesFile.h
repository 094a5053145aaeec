#pragma once

#include <functional>
#include <juce_data_structures/juce_data_structures.h>
#include <optional>
#include <vector>

namespace tavu::settings
{
/** A properties file that several processes (and both plug-in modules of one
    host) share on disk. Nothing here writes the whole in-memory set: each
    change is kept as an edit, and a save takes a lock the other sharers honour,
    reads what the file holds at that moment, applies this object's unsaved
    edits to it and writes the result atomically. When the file changed on disk
    since this object last saw it, the next look (upToDate) reads it again with
    the unsaved edits on top. A lock that cannot be had in time leaves the edits
    for the next save.

    Whatever the reader and writer are, a value read must come back unchanged
    (the product's writer keeps every value as an attribute).

    The framework's own loading and saving are never used: the base object has
    no file. All state is guarded by the property set's own (recursive) lock. */
class SharedPropertiesFile : public juce::PropertiesFile
{
public:
    /** An edit of the values, applied to what the file holds at save time. */
    using Edit = std::function<void (juce::StringPairArray& values)>;

    /** Reads a file's values; nothing when it cannot be used (it is then left
        as it is: the caller decides about damaged files, and says so). */
    using Reader = std::function<std::optional<juce::StringPairArray> (const juce::File&)>;

    /** The bytes to write for the values; nothing when they would not read back as them. */
    using Writer = std::function<std::optional<juce::MemoryBlock> (const juce::StringPairArray&)>;

    SharedPropertiesFile (const juce::File& fileToShare, const juce::PropertiesFile::Options& optionsToUse,
                          Reader readerToUse, Writer writerToUse);

    /** Saves what is still unsaved, waiting for the lock a little longer, and
        past that without it: this object has no later. */
    ~SharedPropertiesFile() override;

    /** Applies an edit here at once and saves it (see saveEdits). */
    void applyEdit (Edit edit);

    /** Saves the unsaved edits; false when they stay unsaved for now (the
        lock was not had within `lockWaitMs`, or the file cannot be written:
        that is logged once, and looks try again only a while later). Where the
        file system cannot lock the folder, saves go on without the lock. A
        file that is a symbolic link stays one: the file it names is replaced.
        Temporary files that killed saves left beside it are removed. */
    bool saveEdits (int lockWaitMs = defaultLockWaitMs);

    /** Reads the file again when it changed on disk since this object last read
        or wrote it, keeping the unsaved edits on top; tries the unsaved edits
        again without waiting for the lock. */
    void upToDate();

    static constexpr int defaultLockWaitMs = 250;

    /** What tells one file on disk from another, and from itself changed. */
    struct DiskStamp
    {
        juce::int64 device = 0, inode = 0, size = -1, modifiedNs = 0, changedNs = 0;
        bool operator== (const DiskStamp&) const = default;
    };

    static DiskStamp stampOf (const juce::File& file);

protected:
    void propertyChanged() override;

private:
    bool save (int lockWaitMs, bool evenWithoutLock);
    bool writeToDisk (const juce::MemoryBlock& bytes, bool lockHeld) const;
    juce::StringPairArray withEdits (juce::StringPairArray values) const;
    void show (const juce::StringPairArray& values);

    const juce::File diskFile;
    const Reader reader;
    const Writer writer;
    std::vector<Edit> unsaved;

    /** The values as this object last showed them, to tell which keys a plain setValue changed. */
    juce::StringPairArray shown;
    DiskStamp seen;
    juce::uint32 retryAfter = 0;
    const char* lastFailure = nullptr;
};
} // namespace tavu::settings
