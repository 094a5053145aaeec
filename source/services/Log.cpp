#include "services/Log.h"

#include "services/Settings.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tavu
{
std::mutex logMutex;

namespace
{
    constexpr juce::int64 rotationLimit = 0x100000;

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

        if (file.getSize() + (juce::int64) bytes > rotationLimit)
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
