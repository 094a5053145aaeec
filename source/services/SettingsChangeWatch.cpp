#include "services/SettingsChangeWatch.h"

#include "services/Settings.h"

#include <juce_events/juce_events.h>

#if JUCE_LINUX
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace tavu::settings
{
#if JUCE_LINUX
namespace
{
    // A save writes a file beside settings.xml and moves it over; an editor may write it in place;
    // a damaged file is moved aside.
    constexpr juce::uint32 changes = IN_MOVED_TO | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_DELETE;
} // namespace

ChangeWatch::ChangeWatch (std::function<void()> onChangeToCall) : onChange (std::move (onChangeToCall))
{
    descriptor = ::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor < 0)
        return;

    const auto file = defaultFile();
    watch (file);
    if (file.isSymbolicLink())
        watch (file.getLinkedTarget());

    if (watches.empty())
    {
        ::close (descriptor);
        descriptor = -1;
        return;
    }
    juce::LinuxEventLoop::registerFdCallback (descriptor,
                                              [watch = std::weak_ptr<ChangeWatch*> (self)] (int)
                                              {
                                                  if (const auto alive = watch.lock())
                                                      (*alive)->readEvents();
                                              });
}

ChangeWatch::~ChangeWatch()
{
    self.reset();
    if (descriptor < 0)
        return;
    juce::LinuxEventLoop::unregisterFdCallback (descriptor);
    ::close (descriptor);
}

void ChangeWatch::watch (const juce::File& file)
{
    const auto id =
        ::inotify_add_watch (descriptor, file.getParentDirectory().getFullPathName().toRawUTF8(), changes | IN_ONLYDIR);
    if (id >= 0)
        watches.push_back ({id, file.getFileName().toStdString()});
}

void ChangeWatch::readEvents()
{
    // Every event waiting is read, so that one save (or a burst of them) calls back once.
    bool changed = false;
    alignas (inotify_event) char buffer[4096];
    for (;;)
    {
        const auto length = ::read (descriptor, buffer, sizeof (buffer));
        if (length <= 0)
            break;
        for (ssize_t at = 0; at + (ssize_t) sizeof (inotify_event) <= length;)
        {
            const auto* event = reinterpret_cast<const inotify_event*> (buffer + at);
            for (const auto& w : watches)
                changed = changed || (w.id == event->wd && event->len > 0 && w.name == event->name);
            at += (ssize_t) (sizeof (inotify_event) + event->len);
        }
    }
    if (changed && onChange)
        onChange();
}
#else
ChangeWatch::ChangeWatch (std::function<void()> onChangeToCall) : onChange (std::move (onChangeToCall)) {}
ChangeWatch::~ChangeWatch() = default;
void ChangeWatch::watch (const juce::File&) {}
void ChangeWatch::readEvents() {}
#endif
} // namespace tavu::settings
