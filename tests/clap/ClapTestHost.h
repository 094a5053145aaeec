#pragma once

#include "clap/ClapAbiExtensions.h"

#include <atomic>
#include <functional>
#include <juce_audio_basics/juce_audio_basics.h>
#include <map>
#include <string>
#include <vector>

namespace solvark::testing
{
namespace abi = solvark::clap::abi;

/** A list of input events for one block (events of any type, kept in order). */
class ClapEventList
{
public:
    void add (const abi::EventHeader& header);
    void addParam (abi::Id id, double value, std::uint32_t time = 0);
    void addMidi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::uint32_t time = 0);
    void clear() { offsets.clear(), bytes.clear(); }
    std::size_t size() const { return offsets.size(); }
    const abi::InputEvents* input() const;

private:
    std::vector<std::size_t> offsets;
    std::vector<std::uint8_t> bytes;
    mutable abi::InputEvents list{};
};

/** What the plug-in sent back: copies of its output events. */
class ClapOutputCapture
{
public:
    struct Event
    {
        std::uint16_t type = 0;
        std::uint32_t time = 0;
        abi::Id id = abi::invalidId;
        double value = 0.0;
    };

    const abi::OutputEvents* output();
    std::vector<Event> events;

private:
    abi::OutputEvents list{};
};

/** One process call whose port lists are built up front, so that running it
    again and again allocates nothing on the host's side. */
struct ClapProcessCall
{
    ClapProcessCall (std::vector<juce::AudioBuffer<float>*> inputs, std::vector<juce::AudioBuffer<float>*> outputs,
                     const ClapEventList& events, ClapOutputCapture& capture,
                     const abi::TransportEvent* transport = nullptr);

    std::vector<abi::AudioBuffer> in, out;
    abi::Process process{};
};

/** A CLAP host for tests: loads a module (a file, or an entry in this process),
    creates one plug-in with a fake host that offers the extensions a plug-in may use,
    records what the plug-in asks of it, and runs the plug-in's main-thread work
    (fd, timer and callback requests) on `pump`. */
class ClapTestHost
{
public:
    /** Loads a module file with RTLD_NOW (all symbols must resolve). */
    explicit ClapTestHost (const std::string& modulePath);
    explicit ClapTestHost (const abi::PluginEntry& entry);
    ~ClapTestHost();

    const abi::PluginEntry* entry() const { return entryPoint; }
    const abi::PluginFactory* factory() const { return pluginFactory; }
    std::string loadError;

    /** What the host calls itself in the plug-ins it creates next (null: nothing). */
    const char* hostName = "test host";
    const char* hostVersion = "1.0";
    /** Run, on the calling thread, after the count when the plug-in calls request_restart or
        latency.changed: a host's answer to them. */
    std::function<void()> onRestartRequest, onLatencyChanged;

    /** Creates and initialises the plug-in (host with or without run-loop support). */
    const abi::Plugin* createPlugin (const char* id, bool offerRunLoop = true);
    const abi::Plugin* plugin() const { return instance; }
    void destroyPlugin();

    template <typename Ext>
    const Ext* ext (const char* id) const
    {
        return instance != nullptr ? static_cast<const Ext*> (instance->getExtension (instance, id)) : nullptr;
    }

    bool activate (double rate, std::uint32_t maxFrames);
    void deactivate();

    /** Processes one block; `inputs` and `outputs` are one buffer per port. */
    abi::ProcessStatus process (std::vector<juce::AudioBuffer<float>*> inputs,
                                std::vector<juce::AudioBuffer<float>*> outputs, const ClapEventList* events = nullptr,
                                ClapOutputCapture* capture = nullptr, const abi::TransportEvent* transport = nullptr);

    /** One block of a drum loop at `rate`, in place, with a silent stereo sidechain; true when it
        was processed and every sample out is finite. */
    bool processesFiniteAudio (double rate, int frames);

    /** Runs the plug-in's pending main-thread work for about `milliseconds`. */
    void pump (int milliseconds = 0);
    /** Pumps until `done` holds or `milliseconds` pass; for work that waits on a timer. */
    bool pumpUntil (const std::function<bool()>& done, int milliseconds = 5000);

    // Parameters by their plain values.
    abi::Id paramId (const std::string& name) const;
    double paramValue (abi::Id id) const;
    std::string paramText (abi::Id id, double value) const;

    // State through in-memory streams; `chunk` limits bytes per stream call.
    bool saveState (juce::MemoryBlock& out, std::size_t chunk = 1u << 20) const;
    bool loadState (const void* data, std::size_t size, std::size_t chunk = 1u << 20) const;

    // What the plug-in asked of the host.
    std::atomic<int> restartRequests = 0, flushRequests = 0, dirtyMarks = 0, latencyChanges = 0, callbackRequests = 0;
    /** Main-thread-only host functions called from another thread, and request_flush
        called from the audio thread (any thread but the main one here). */
    std::atomic<int> wrongThreadCalls = 0;
    std::vector<std::uint32_t> rescans;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resizeRequests;
    std::map<int, std::uint32_t> fds;
    std::map<abi::Id, std::uint32_t> timers;
    /** As a host with its own event loop calls them: each timer once per period. Otherwise every
        timer runs on each turn of `pump`, which lets tests wait less. */
    bool timersAtTheirPeriod = false;

private:
    void* library = nullptr;
    const abi::PluginEntry* entryPoint = nullptr;
    const abi::PluginFactory* pluginFactory = nullptr;
    const abi::Plugin* instance = nullptr;
    bool runLoop = true, entryInitialised = false;
    std::atomic<bool> callbackPending = false;
    abi::Id nextTimer = 1;
    std::map<abi::Id, std::uint32_t> timerFired;
    abi::Host host{};

    void initEntry();
    static ClapTestHost& self (const abi::Host* h) { return *static_cast<ClapTestHost*> (h->hostData); }
    static const void* hostExtension (const abi::Host*, const char* id);
    static void mainThreadOnly (const abi::Host* h);
};
} // namespace solvark::testing
