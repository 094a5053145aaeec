#include "ClapTestHost.h"

#include "support/OfflineHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <juce_events/juce_events.h>
#include <poll.h>

namespace solvark::testing
{
void ClapEventList::add (const abi::EventHeader& header)
{
    offsets.push_back (bytes.size());
    const auto* p = reinterpret_cast<const std::uint8_t*> (&header);
    bytes.insert (bytes.end(), p, p + header.size);
    while (bytes.size() % 8 != 0)
        bytes.push_back (0);
}

void ClapEventList::addParam (abi::Id id, double value, std::uint32_t time)
{
    abi::ParamValueEvent e{};
    e.header = {sizeof (e), time, abi::coreEventSpace, abi::event::paramValue, 0};
    e.paramId = id;
    e.noteId = -1;
    e.portIndex = e.channel = e.key = -1;
    e.value = value;
    add (e.header);
}

void ClapEventList::addMidi (std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::uint32_t time)
{
    abi::MidiEvent e{};
    e.header = {sizeof (e), time, abi::coreEventSpace, abi::event::midi, 0};
    e.data[0] = status;
    e.data[1] = data1;
    e.data[2] = data2;
    add (e.header);
}

const abi::InputEvents* ClapEventList::input() const
{
    list.ctx = const_cast<ClapEventList*> (this);
    list.size = [] (const abi::InputEvents* l)
    { return (std::uint32_t) static_cast<ClapEventList*> (l->ctx)->offsets.size(); };
    list.get = [] (const abi::InputEvents* l, std::uint32_t i) -> const abi::EventHeader*
    {
        auto& self = *static_cast<ClapEventList*> (l->ctx);
        if (i >= self.offsets.size())
            return nullptr;
        // Aligned copies: the byte vector's storage is malloc-aligned and offsets are multiples of 8.
        return reinterpret_cast<const abi::EventHeader*> (self.bytes.data() + self.offsets[i]);
    };
    return &list;
}

const abi::OutputEvents* ClapOutputCapture::output()
{
    list.ctx = this;
    list.tryPush = [] (const abi::OutputEvents* l, const abi::EventHeader* h)
    {
        auto& self = *static_cast<ClapOutputCapture*> (l->ctx);
        Event e;
        e.type = h->type;
        e.time = h->time;
        if (h->type == abi::event::paramValue)
        {
            const auto& v = reinterpret_cast<const abi::ParamValueEvent&> (*h);
            e.id = v.paramId;
            e.value = v.value;
        }
        else if (h->type == abi::event::paramGestureBegin || h->type == abi::event::paramGestureEnd)
        {
            e.id = reinterpret_cast<const abi::ParamGestureEvent&> (*h).paramId;
        }
        self.events.push_back (e);
        return true;
    };
    return &list;
}

//==============================================================================
ClapTestHost::ClapTestHost (const std::string& modulePath)
{
    library = dlopen (modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        loadError = dlerror();
        return;
    }
    entryPoint = static_cast<const abi::PluginEntry*> (dlsym (library, "clap_entry"));
    if (entryPoint == nullptr)
    {
        loadError = "no clap_entry";
        return;
    }
    initEntry();
}

ClapTestHost::ClapTestHost (const abi::PluginEntry& entry) : entryPoint (&entry) { initEntry(); }

void ClapTestHost::initEntry()
{
    if (!entryPoint->init ("/tmp/test.clap"))
    {
        loadError = "entry init failed";
        return;
    }
    entryInitialised = true;
    pluginFactory = static_cast<const abi::PluginFactory*> (entryPoint->getFactory (abi::pluginFactoryId));
}

ClapTestHost::~ClapTestHost()
{
    destroyPlugin();
    if (entryInitialised)
        entryPoint->deinit();
    if (library != nullptr)
        dlclose (library);
}

const abi::Plugin* ClapTestHost::createPlugin (const char* id, bool offerRunLoop)
{
    runLoop = offerRunLoop;
    host = {};
    host.clapVersion = abi::currentVersion;
    host.hostData = this;
    host.name = hostName;
    host.vendor = "Tavu DSP";
    host.url = "https://www.tavudsp.com";
    host.version = hostVersion;
    host.getExtension = hostExtension;
    host.requestRestart = [] (const abi::Host* h)
    {
        ++self (h).restartRequests;
        if (self (h).onRestartRequest)
            self (h).onRestartRequest();
    };
    host.requestProcess = [] (const abi::Host*) {};
    host.requestCallback = [] (const abi::Host* h)
    {
        ++self (h).callbackRequests;
        self (h).callbackPending = true;
    };

    if (pluginFactory == nullptr)
        return nullptr;
    instance = pluginFactory->createPlugin (pluginFactory, &host, id);
    if (instance != nullptr && !instance->init (instance))
    {
        instance->destroy (instance);
        instance = nullptr;
    }
    return instance;
}

void ClapTestHost::destroyPlugin()
{
    if (instance == nullptr)
        return;
    instance->destroy (instance);
    instance = nullptr;
}

namespace
{
    bool onMainThread() { return juce::MessageManager::getInstance()->isThisTheMessageThread(); }
} // namespace

void ClapTestHost::mainThreadOnly (const abi::Host* h)
{
    if (!onMainThread())
        ++self (h).wrongThreadCalls;
}

const void* ClapTestHost::hostExtension (const abi::Host* h, const char* id)
{
    static const abi::HostParams params{
        [] (const abi::Host* host, std::uint32_t flags)
        {
            mainThreadOnly (host);
            self (host).rescans.push_back (flags);
        },
        [] (const abi::Host* host, abi::Id, std::uint32_t) { mainThreadOnly (host); },
        [] (const abi::Host* host)
        {
            mainThreadOnly (host); // any thread but the audio thread, which is every other one here
            ++self (host).flushRequests;
        },
    };
    static const abi::HostState state{[] (const abi::Host* host)
                                      {
                                          mainThreadOnly (host);
                                          ++self (host).dirtyMarks;
                                      }};
    static const abi::HostLatency latency{[] (const abi::Host* host)
                                          {
                                              mainThreadOnly (host);
                                              ++self (host).latencyChanges;
                                              if (self (host).onLatencyChanged)
                                                  self (host).onLatencyChanged();
                                          }};
    static const abi::HostGui gui{
        [] (const abi::Host*) {},
        [] (const abi::Host* host, std::uint32_t w, std::uint32_t hh)
        {
            self (host).resizeRequests.emplace_back (w, hh);
            return true;
        },
        [] (const abi::Host*) { return true; },
        [] (const abi::Host*) { return true; },
        [] (const abi::Host*, bool) {},
    };
    static const abi::HostTimerSupport timers{
        [] (const abi::Host* host, std::uint32_t period, abi::Id* timer)
        {
            auto& s = self (host);
            *timer = s.nextTimer++;
            s.timers[*timer] = period;
            return true;
        },
        [] (const abi::Host* host, abi::Id timer) { return self (host).timers.erase (timer) > 0; },
    };
    static const abi::HostPosixFdSupport fds{
        [] (const abi::Host* host, int fd, std::uint32_t flags) { return self (host).fds.emplace (fd, flags).second; },
        [] (const abi::Host* host, int fd, std::uint32_t flags)
        {
            self (host).fds[fd] = flags;
            return true;
        },
        [] (const abi::Host* host, int fd) { return self (host).fds.erase (fd) > 0; },
    };
    static const abi::HostThreadCheck threadCheck{
        [] (const abi::Host*) { return juce::MessageManager::getInstance()->isThisTheMessageThread(); },
        [] (const abi::Host*) { return !juce::MessageManager::getInstance()->isThisTheMessageThread(); },
    };

    const std::string name = id != nullptr ? id : "";
    const auto offersLoop = self (h).runLoop;
    if (name == abi::ext::params)
        return &params;
    if (name == abi::ext::state)
        return &state;
    if (name == abi::ext::latency)
        return &latency;
    if (name == abi::ext::gui)
        return &gui;
    if (name == abi::ext::timerSupport && offersLoop)
        return &timers;
    if (name == abi::ext::posixFdSupport && offersLoop)
        return &fds;
    if (name == abi::ext::threadCheck)
        return &threadCheck;
    return nullptr;
}

bool ClapTestHost::activate (double rate, std::uint32_t maxFrames)
{
    return instance->activate (instance, rate, 1, maxFrames) && instance->startProcessing (instance);
}

void ClapTestHost::deactivate()
{
    instance->stopProcessing (instance);
    instance->deactivate (instance);
}

ClapProcessCall::ClapProcessCall (std::vector<juce::AudioBuffer<float>*> inputs,
                                  std::vector<juce::AudioBuffer<float>*> outputs, const ClapEventList& events,
                                  ClapOutputCapture& capture, const abi::TransportEvent* transport)
{
    std::uint32_t frames = 0;
    const auto port = [&frames] (juce::AudioBuffer<float>* b)
    {
        frames = (std::uint32_t) b->getNumSamples();
        return abi::AudioBuffer{const_cast<float**> (b->getArrayOfWritePointers()), nullptr,
                                (std::uint32_t) b->getNumChannels(), 0, 0};
    };
    for (auto* b : inputs)
        in.push_back (port (b));
    for (auto* b : outputs)
        out.push_back (port (b));

    process.steadyTime = -1;
    process.framesCount = frames;
    process.transport = transport;
    process.audioInputs = in.data();
    process.audioOutputs = out.data();
    process.audioInputsCount = (std::uint32_t) in.size();
    process.audioOutputsCount = (std::uint32_t) out.size();
    process.inEvents = events.input();
    process.outEvents = capture.output();
}

abi::ProcessStatus ClapTestHost::process (std::vector<juce::AudioBuffer<float>*> inputs,
                                          std::vector<juce::AudioBuffer<float>*> outputs, const ClapEventList* events,
                                          ClapOutputCapture* capture, const abi::TransportEvent* transport)
{
    static const ClapEventList empty;
    ClapOutputCapture ignored;
    const ClapProcessCall call (std::move (inputs), std::move (outputs), events != nullptr ? *events : empty,
                                capture != nullptr ? *capture : ignored, transport);
    return instance->process (instance, &call.process);
}

bool ClapTestHost::processesFiniteAudio (double rate, int frames)
{
    auto io = makeDrumLoop (rate, frames, 2);
    juce::AudioBuffer<float> sidechain (2, frames);
    sidechain.clear();
    if (process ({&io, &sidechain}, {&io}) != abi::status::continuing)
        return false;
    for (int ch = 0; ch < io.getNumChannels(); ++ch)
        for (int i = 0; i < frames; ++i)
            if (!std::isfinite (io.getSample (ch, i)))
                return false;
    return true;
}

void ClapTestHost::pump (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (std::uint32_t) milliseconds;
    do
    {
        if (callbackPending && instance != nullptr)
        {
            callbackPending = false;
            instance->onMainThread (instance);
        }

        std::vector<pollfd> polled;
        for (const auto& [fd, flags] : fds)
            polled.push_back ({fd, POLLIN, 0});
        if (!polled.empty() && ::poll (polled.data(), polled.size(), 1) > 0)
            if (const auto* fdExt = ext<abi::PluginPosixFdSupport> (abi::ext::posixFdSupport))
                for (const auto& p : polled)
                    if ((p.revents & POLLIN) != 0)
                        fdExt->onFd (instance, p.fd, abi::fdFlag::read);

        if (const auto* timerExt = ext<abi::PluginTimerSupport> (abi::ext::timerSupport))
            for (const auto& [id, period] : std::map<abi::Id, std::uint32_t> (timers))
            {
                const auto now = juce::Time::getMillisecondCounter();
                auto& last = timerFired[id];
                if (timersAtTheirPeriod && now - last < period)
                    continue;
                last = now;
                timerExt->onTimer (instance, id);
            }

        if (polled.empty())
            juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounter() < end);
}

bool ClapTestHost::pumpUntil (const std::function<bool()>& done, int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (std::uint32_t) milliseconds;
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        pump (5);
    }
    return true;
}

abi::Id ClapTestHost::paramId (const std::string& name) const
{
    const auto* params = ext<abi::PluginParams> (abi::ext::params);
    for (std::uint32_t i = 0; params != nullptr && i < params->count (instance); ++i)
    {
        abi::ParamInfo info{};
        if (params->getInfo (instance, i, &info) && name == info.name)
            return info.id;
    }
    return abi::invalidId;
}

double ClapTestHost::paramValue (abi::Id id) const
{
    double v = -1.0e9;
    ext<abi::PluginParams> (abi::ext::params)->getValue (instance, id, &v);
    return v;
}

std::string ClapTestHost::paramText (abi::Id id, double value) const
{
    char text[256]{};
    if (!ext<abi::PluginParams> (abi::ext::params)->valueToText (instance, id, value, text, sizeof (text)))
        return "<none>";
    return text;
}

namespace
{
    struct StreamState
    {
        juce::MemoryBlock* out = nullptr;
        const std::uint8_t* in = nullptr;
        std::size_t size = 0, pos = 0, chunk = 0;
    };
} // namespace

bool ClapTestHost::saveState (juce::MemoryBlock& out, std::size_t chunk) const
{
    out.reset();
    StreamState s{&out, nullptr, 0, 0, chunk};
    abi::OutputStream stream{&s,
                             [] (const abi::OutputStream* st, const void* data, std::uint64_t size) -> std::int64_t
                             {
                                 auto& state = *static_cast<StreamState*> (st->ctx);
                                 const auto n = std::min<std::uint64_t> (size, state.chunk);
                                 state.out->append (data, (std::size_t) n);
                                 return (std::int64_t) n;
                             }};
    return ext<abi::PluginState> (abi::ext::state)->save (instance, &stream);
}

bool ClapTestHost::loadState (const void* data, std::size_t size, std::size_t chunk) const
{
    StreamState s{nullptr, static_cast<const std::uint8_t*> (data), size, 0, chunk};
    abi::InputStream stream{&s,
                            [] (const abi::InputStream* st, void* buffer, std::uint64_t wanted) -> std::int64_t
                            {
                                auto& state = *static_cast<StreamState*> (st->ctx);
                                const auto n = std::min<std::uint64_t> ({wanted, state.chunk, state.size - state.pos});
                                if (n > 0)
                                    std::memcpy (buffer, state.in + state.pos, (std::size_t) n);
                                state.pos += (std::size_t) n;
                                return (std::int64_t) n;
                            }};
    return ext<abi::PluginState> (abi::ext::state)->load (instance, &stream);
}
} // namespace solvark::testing
