#include "plugin/Trash.h"

#if JUCE_LINUX || JUCE_BSD
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace solvark
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
    juce::File homeTrash()
    {
        const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
        const auto base = juce::File::isAbsolutePath (dataHome)
                              ? juce::File (dataHome)
                              : juce::File ("~").getChildFile (".local").getChildFile ("share");
        return base.getChildFile ("Trash");
    }

    juce::String percentEncoded (const juce::String& path)
    {
        juce::String encoded;
        for (const char* p = path.toRawUTF8(); *p != 0; ++p)
        {
            const auto byte = static_cast<unsigned char> (*p);
            if (juce::CharacterFunctions::isLetterOrDigit (static_cast<char> (byte)) || byte == '/' || byte == '-' ||
                byte == '_' || byte == '.' || byte == '~')
                encoded << static_cast<char> (byte);
            else
                encoded << "%" << juce::String::toHexString (static_cast<int> (byte)).paddedLeft ('0', 2).toUpperCase();
        }
        return encoded;
    }

    /** Joined as text: getChildFile takes a name that starts with '~' for a home folder. */
    juce::File childOf (const juce::File& folder, const juce::String& name)
    {
        return juce::File (folder.getFullPathName() + juce::File::getSeparatorString() + name);
    }

    /** Creates the info file exclusively, so two deletions never claim one name. */
    bool createInfoFile (const juce::File& info, const juce::String& content)
    {
        const int fd = ::open (info.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0)
            return false;
        const auto* bytes = content.toRawUTF8();
        const auto size = content.getNumBytesAsUTF8();
        const bool written = ::write (fd, bytes, size) == static_cast<ssize_t> (size);
        return (::close (fd) == 0) && written;
    }
} // namespace

bool moveToTrash (const juce::File& file)
{
    if (!file.existsAsFile())
        return false;

    const auto trash = homeTrash();
    const auto files = trash.getChildFile ("files");
    const auto infos = trash.getChildFile ("info");
    if (!files.createDirectory() || !infos.createDirectory())
        return false;

    const auto content = "[Trash Info]\nPath=" + percentEncoded (file.getFullPathName()) +
                         "\nDeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") + "\n";

    for (int attempt = 1; attempt < 1000; ++attempt)
    {
        const auto name =
            attempt == 1 ? file.getFileName()
                         : file.getFileNameWithoutExtension() + " " + juce::String (attempt) + file.getFileExtension();
        const auto target = childOf (files, name);
        const auto info = childOf (infos, name + ".trashinfo");
        if (target.exists())
            continue;
        if (!createInfoFile (info, content))
        {
            if (errno == EEXIST)
                continue;
            return false;
        }

        if (file.moveFileTo (target))
            return true;
        info.deleteFile();
        return false;
    }
    return false;
}
#else
bool moveToTrash (const juce::File& file) { return file.existsAsFile() && file.moveToTrash(); }
#endif
} // namespace solvark
