#pragma once

#include <functional>
#include <juce_core/juce_core.h>
#include <memory>
#include <string>
#include <vector>

namespace tavu::settings
{
/**
    Tells the message thread that settings.xml changed on disk, whoever changed
    it: another process, the other plug-in module or this one. The kernel's file
    events for the settings folder (and for the folder of the file a linked
    settings.xml points to) arrive through the message loop's descriptor
    callbacks: nothing polls, and nothing looks at the disk until the file
    changed; the callback then reads what it needs.

    Where the kernel cannot report changes (another system, a settings folder
    that does not exist yet, a network file system that does not report other
    machines' writes) the watch stays silent, and readers see changes at the
    user's next action only.

    Message thread only.
*/
class ChangeWatch
{
public:
    explicit ChangeWatch (std::function<void()> onChange);
    ~ChangeWatch();

    /** Whether the kernel reports changes of the file to this watch. */
    bool isWatching() const { return !watches.empty(); }

private:
    struct Watch
    {
        int id;
        std::string name; // as the kernel names it: bytes, not text
    };

    void watch (const juce::File& file);
    void readEvents();

    std::function<void()> onChange;
    /** The message loop may call back once more for a round it began before the watch ended: the
        callback reaches the watch only through this. */
    std::shared_ptr<ChangeWatch*> self = std::make_shared<ChangeWatch*> (this);
    int descriptor = -1;
    std::vector<Watch> watches;

    JUCE_DECLARE_NON_COPYABLE (ChangeWatch)
};
} // namespace tavu::settings
