#pragma once

#include <condition_variable>
#include <juce_graphics/juce_graphics.h>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace solvark::ui
{
/** The panel images decoded once per process and shared by every panel of every plug-in instance.
    A background job, started when the plug-in is created, loads the fonts and then decodes a
    density's images ahead of the first editor; whatever a panel needs before the job has reached it is decoded on the
   asking thread, and an image the job is decoding right then is waited for rather than decoded twice.

    Thread-safe; never used on the audio thread. The store lives while a processor or a panel holds it,
    and JUCE's image cache lets the images go a few seconds after the last instance does; the store's
    destructor stops and joins the job. */
class PanelImageStore
{
public:
    /** The process's store, made when no one holds one. */
    static std::shared_ptr<PanelImageStore> shared();

    PanelImageStore();
    ~PanelImageStore();

    /** The image of a resource file name ("bg_2x.jpg"), decoded once; null when there is none. */
    juce::Image get (const juce::String& fileName);

    /** Queues every panel image of a density tag for the background job, in place of whatever
        another density left queued; another density's images that only the store holds go. */
    void prepare (const juce::String& tag);

    /** Whether the background job has nothing left to do. */
    bool isIdle();

private:
    struct Entry
    {
        juce::Image image; // null for a missing resource
        juce::int64 key = 0;
    };

    static Entry decode (const juce::String& fileName);
    /** Hands an image to JUCE's image cache, so that a later store finds the same pixels. */
    static void share (const Entry& entry);
    void run();

    std::mutex lock;
    std::condition_variable changed;
    std::map<juce::String, Entry> images;
    std::set<juce::String> decoding;
    std::vector<juce::String> queue;
    bool stopping = false;
    bool working = false;
    std::thread job;

    JUCE_DECLARE_NON_COPYABLE (PanelImageStore)
};

/** The file names of every panel image of a density tag, the background first. */
juce::StringArray panelImageFiles (const juce::String& tag);

/** What the plug-in asks for when it is created: the store, its job loading the fonts and the
    images of the density the editor will open at (its stored scale times the main display's). */
std::shared_ptr<void> prepareEditorResources (float uiScale);
} // namespace solvark::ui
