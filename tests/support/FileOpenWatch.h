#pragma once

#include <juce_core/juce_core.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace solvark::testing
{
/** Tells whether anything in this process (or another) opened a file since
    the watch began, through the kernel's file events: a reader that must
    never follow a name found in its input is caught opening it. */
class FileOpenWatch
{
public:
    explicit FileOpenWatch (const juce::File& file)
        : descriptor (inotify_init1 (IN_NONBLOCK | IN_CLOEXEC)),
          watch (descriptor >= 0 ? inotify_add_watch (descriptor, file.getFullPathName().toRawUTF8(), IN_OPEN) : -1)
    {
    }

    ~FileOpenWatch()
    {
        if (descriptor >= 0)
            close (descriptor);
    }

    FileOpenWatch (const FileOpenWatch&) = delete;
    FileOpenWatch& operator= (const FileOpenWatch&) = delete;

    bool isWatching() const { return watch >= 0; }

    /** True when the file was opened since the watch began or since the last call. */
    bool wasOpened()
    {
        alignas (inotify_event) char events[4096];
        bool opened = false;
        while (read (descriptor, events, sizeof (events)) > 0)
            opened = true;
        return opened;
    }

private:
    int descriptor;
    int watch;
};

/** Documents of outside XML that name a file in each way an XML reader could follow: a DOCTYPE's
    system id and an external entity. The body refers to the entity as &ref;. */
inline juce::StringArray documentsNaming (const juce::File& file, const juce::String& root, const juce::String& body)
{
    const auto path = file.getFullPathName();
    return {"<!DOCTYPE " + root + " SYSTEM \"" + path + "\">" + body.replace ("&ref;", "&x;"),
            "<!DOCTYPE " + root + " [<!ENTITY e SYSTEM \"" + path + "\"> ]>" + body.replace ("&ref;", "&e;")};
}
} // namespace solvark::testing
