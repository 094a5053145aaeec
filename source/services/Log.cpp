#include "services/Log.h"

#include "services/Settings.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace tavu
{
std::mutex logMutex;

namespace
{
    constexpr juce::int64 rotationLimit = 0x100000;

    /** How long a line waits for another writer's turn before it is appended without rotating. */
    constexpr auto lockWait = std::chrono::milliseconds (100);

    /** The writers' turn across processes and modules: an exclusive flock on the log folder, which
        leaves no file behind. Each module has its own logMutex, but flock excludes every other open of
        the folder, so two modules in one host take turns as two processes do. A turn lasts one size
        check, rotation and append. */
    class WritersTurn
    {
    public:
        explicit WritersTurn (const juce::File& folder)
        {
            fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0)
                return;
            const auto deadline = std::chrono::steady_clock::now() + lockWait;
            for (;;)
            {
                if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
                    return;
                // A folder that cannot be locked (NFS) is written to as before there was a turn.
                if (errno != EWOULDBLOCK && errno != EINTR)
                    return;
                if (std::chrono::steady_clock::now() >= deadline)
                {
                    othersTurn = true;
                    return;
                }
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        }

        ~WritersTurn()
        {
            if (fd >= 0)
                ::close (fd);
        }

        WritersTurn (const WritersTurn&) = delete;
        WritersTurn& operator= (const WritersTurn&) = delete;

        /** Another writer kept the turn past the wait (stopped in a debugger, say): the line is still
            appended, but rotating now could rotate a second time. */
        bool othersTurn = false;

    private:
        int fd = -1;
    };

    void rotate (const juce::File& file)
    {
        const auto older = [&file] (int n) { return file.getSiblingFile (rotatedLogName (n)); };
        older (2).deleteFile();
        older (1).moveFileTo (older (2));
        file.moveFileTo (older (1));
    }

    bool writeAll (int fd, const char* data, size_t size)
    {
        while (size > 0)
        {
            const auto written = ::write (fd, data, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            data += written;
            size -= (size_t) written;
        }
        return true;
    }
} // namespace

juce::File logFolder() { return settings::folder().getChildFile ("logs"); }

juce::File logFile() { return logFolder().getChildFile ("solvark.log"); }

juce::String rotatedLogName (int n) { return juce::String ("solvark") + "." + juce::String (n) + "." + "log"; }

void log (const juce::String& text)
{
    // A line is never worth a host: running out of memory or disk loses the line, nothing else.
    try
    {
        const auto cleaned = text.replaceCharacters ("\r\n", "  ");
        const auto line = juce::Time::getCurrentTime().formatted ("%Y-%m-%d %H:%M:%S ") + cleaned + "\n";
        const auto bytes = line.getNumBytesAsUTF8();
        const auto* data = line.toRawUTF8();

        const std::lock_guard<std::mutex> guard (logMutex);

        const auto file = logFile();
        if (!file.getParentDirectory().createDirectory())
            return;

        // The size is read, and the file opened, under the turn: a writer that waited for it sees the
        // file another one has just rotated, and rotates only if that one is full too.
        const WritersTurn turn (file.getParentDirectory());
        if (!turn.othersTurn && file.getSize() + (juce::int64) bytes > rotationLimit)
            rotate (file);

        // Appended straight to the file: the framework's buffered stream writes through a buffer whose
        // allocation it does not check, so a host short of memory would crash on its next line.
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        writeAll (fd, data, bytes);
        ::close (fd);
    }
    catch (...)
    {
    }
}
} // namespace tavu
