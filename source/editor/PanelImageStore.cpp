#include "editor/PanelImageStore.h"

#include "editor/EditorScale.h"
#include "editor/PanelImages.h"
#include "editor/PanelLayoutFile.h"
#include "editor/UiResources.h"
#include "kit/Fonts.h"

#include <algorithm>
#include <juce_gui_basics/juce_gui_basics.h>

namespace solvark::ui
{
namespace
{
    /** JUCE's image cache key for embedded data, as its getFromMemory makes it. */
    juce::int64 cacheKey (const void* data) { return (juce::int64) (juce::pointer_sized_int) data; }
} // namespace

PanelImageStore::Entry PanelImageStore::decode (const juce::String& fileName)
{
    const auto resource = findUiResource (fileName);

    if (resource.data == nullptr)
        return {};

    // What JUCE's image cache already holds (another module's panel, a store gone a moment ago)
    // is the same picture: sharing it keeps one copy of the pixels in the process.
    const auto key = cacheKey (resource.data);

    if (auto known = juce::ImageCache::getFromHashCode (key); known.isValid())
        return {known, key};

    return {juce::ImageFileFormat::loadFrom (resource.data, (size_t) resource.size), key};
}

std::shared_ptr<PanelImageStore> PanelImageStore::shared()
{
    static std::mutex sharing;
    static std::weak_ptr<PanelImageStore> current;
    const std::lock_guard<std::mutex> held (sharing);

    if (auto store = current.lock())
        return store;

    auto store = std::make_shared<PanelImageStore>();
    current = store;
    return store;
}

PanelImageStore::PanelImageStore() = default;

PanelImageStore::~PanelImageStore()
{
    {
        const std::lock_guard<std::mutex> held (lock);
        stopping = true;
    }
    changed.notify_all();

    if (job.joinable())
        job.join();
}

juce::Image PanelImageStore::get (const juce::String& fileName)
{
    std::unique_lock<std::mutex> held (lock);

    for (;;)
    {
        if (const auto found = images.find (fileName); found != images.end())
        {
            const auto entry = found->second;
            held.unlock();
            share (entry);
            return entry.image;
        }

        if (decoding.count (fileName) == 0)
            break;

        changed.wait (held);
    }

    decoding.insert (fileName);
    held.unlock();
    const auto entry = decode (fileName);
    held.lock();
    images.emplace (fileName, entry);
    decoding.erase (fileName);
    held.unlock();
    changed.notify_all();
    share (entry);
    return entry.image;
}

void PanelImageStore::share (const Entry& entry)
{
    // JUCE's image cache starts its timer when it first takes an image: only on the message thread.
    if (entry.image.isValid() && juce::MessageManager::existsAndIsCurrentThread() &&
        !juce::ImageCache::getFromHashCode (entry.key).isValid())
        juce::ImageCache::addImageToCache (entry.image, entry.key);
}

void PanelImageStore::prepare (const juce::String& tag)
{
    {
        const std::lock_guard<std::mutex> held (lock);
        const auto files = panelImageFiles (tag);

        // Another density's images that no panel holds are not needed any more.
        for (auto entry = images.begin(); entry != images.end();)
            entry = !files.contains (entry->first) && entry->second.image.getReferenceCount() <= 1
                        ? images.erase (entry)
                        : std::next (entry);

        queue.erase (
            std::remove_if (queue.begin(), queue.end(), [&] (const auto& file) { return !files.contains (file); }),
            queue.end());

        for (const auto& fileName : files)
            if (images.count (fileName) == 0 && std::find (queue.begin(), queue.end(), fileName) == queue.end())
                queue.push_back (fileName);

        if (!queue.empty() && !job.joinable())
            job = std::thread ([this] { run(); });
    }
    changed.notify_all();
}

bool PanelImageStore::isIdle()
{
    const std::lock_guard<std::mutex> held (lock);
    return queue.empty() && !working;
}

void PanelImageStore::run()
{
    juce::Thread::setCurrentThreadName ("SOLVARK images");

    // The fonts first: loading them makes JUCE scan the system's font folders, the largest part of
    // opening the first editor. The editor waits for this before it touches a font.
    tavu::typeface (0);

    std::unique_lock<std::mutex> held (lock);

    for (;;)
    {
        changed.wait (held, [this] { return stopping || !queue.empty(); });

        if (stopping)
            return;

        const auto fileName = queue.front();
        queue.erase (queue.begin());

        // A panel that needed it first has it, or is decoding it now.
        if (images.count (fileName) != 0 || decoding.count (fileName) != 0)
            continue;

        decoding.insert (fileName);
        working = true;
        held.unlock();
        const auto entry = decode (fileName);
        held.lock();
        images.emplace (fileName, entry);
        decoding.erase (fileName);
        working = false;
        changed.notify_all();
    }
}

juce::StringArray panelImageFiles (const juce::String& tag)
{
    juce::StringArray files{"bg_" + tag + ".jpg"};

    if (const auto* parts = panelLayout()["parts"].getDynamicObject())
    {
        for (const auto& part : parts->getProperties())
            files.add (part.name.toString() + "_" + tag + ".jpg");

        for (const auto& part : parts->getProperties())
            if (part.value.hasProperty ("shadowBox"))
                files.add (part.name.toString() + "_shadow_" + tag + ".png");
    }

    files.add ("needle_" + tag + ".png");
    return files;
}

std::shared_ptr<void> prepareEditorResources (float uiScale)
{
    auto store = PanelImageStore::shared();

    // Asking for the display's scale here would open the X connection with every instance, long before
    // an editor needs one (a headless host never does): the guess is a 1x screen, and a panel on another
    // screen decodes its own images as it opens.
    store->prepare (densityTag (usableUiScale (uiScale)));
    return store;
}
} // namespace solvark::ui
