#include "clap/ClapPluginInstance.h"

#include "clap/ClapExtensionTables.h"
#include "clap/ClapText.h"

#include <cmath>

namespace solvark::clap
{
namespace
{
    template <typename Ext>
    const Ext* hostExtension (const abi::Host& host, const char* id)
    {
        return host.getExtension != nullptr ? static_cast<const Ext*> (host.getExtension (&host, id)) : nullptr;
    }

    constexpr std::uint32_t maxSupportedFrames = 1u << 20;

    /** Qtractor answers request_restart() and latency.changed() alike by rebuilding its side of the
        plug-in on the spot: it destroys the editor, and its own switch for the plug-in stays off
        afterwards, so the plug-in goes unheard and sessions save it switched off. */
    bool restartTearsDown (const abi::Host& host)
    {
        return textFromHost (host.name, 256).startsWithIgnoreCase ("qtractor");
    }

    /** "<name> <version>" as the host gives them, read no further than a name could sensibly go. */
    juce::String hostDescription (const abi::Host& host)
    {
        auto name = textFromHost (host.name, 256);
        const auto version = textFromHost (host.version, 64);
        if (name.isNotEmpty() && version.isNotEmpty())
            name << " " << version;
        return name;
    }
} // namespace

const abi::Plugin* ClapPluginInstance::create (const abi::Host& host, const abi::PluginDescriptor& descriptor,
                                               const PluginDefinition& definition)
{
    if (definition.createProcessor == nullptr)
        return nullptr;
    auto* instance = new ClapPluginInstance (host, descriptor, definition);
    return &instance->plugin;
}

ClapPluginInstance* ClapPluginInstance::from (const abi::Plugin* p) noexcept
{
    return p != nullptr ? static_cast<ClapPluginInstance*> (p->pluginData) : nullptr;
}

ClapPluginInstance::ClapPluginInstance (const abi::Host& h, const abi::PluginDescriptor& descriptor,
                                        const PluginDefinition& d)
    : host (h), definition (d), mainThread (juce::Thread::getCurrentThreadId()),
      hostTearsDownOnRestart (restartTearsDown (h))
{
    plugin = tables::pluginTemplate();
    plugin.desc = &descriptor;
    plugin.pluginData = this;
}

ClapPluginInstance::~ClapPluginInstance()
{
    {
        const auto lock = lockForHostCall();
        if (active)
            deactivate();
        gui.reset();
        if (processor != nullptr)
        {
            processor->removeListener (this);
            processor->setPlayHead (nullptr);
        }
        processor.reset();
    }
    if (attachedToLoop)
        messageLoop->detach (*this);
}

bool ClapPluginInstance::init()
{
    if (inited)
        return false;

    hostExt.params = hostExtension<abi::HostParams> (host, abi::ext::params);
    hostExt.state = hostExtension<abi::HostState> (host, abi::ext::state);
    hostExt.latency = hostExtension<abi::HostLatency> (host, abi::ext::latency);
    hostExt.tail = hostExtension<abi::HostTail> (host, abi::ext::tail);
    hostExt.gui = hostExtension<abi::HostGui> (host, abi::ext::gui);
    hostExt.timers = hostExtension<abi::HostTimerSupport> (host, abi::ext::timerSupport);
    hostExt.fds = hostExtension<abi::HostPosixFdSupport> (host, abi::ext::posixFdSupport);
    hostExt.threadCheck = hostExtension<abi::HostThreadCheck> (host, abi::ext::threadCheck);

    messageLoop->attach (*this);
    attachedToLoop = true;

    const auto lock = lockForHostCall();
    processor.reset (definition.createProcessor (hostDescription (host)));
    if (processor == nullptr)
        return false;

    processor->setPlayHead (&playHead);
    audio = std::make_unique<ClapAudioBridge> (*processor);
    audio->enableOptionalBuses();
    params = std::make_unique<ClapParameterMap> (*processor);
    gui = std::make_unique<ClapEditorHost> (*processor,
                                            [this] (std::uint32_t w, std::uint32_t h)
                                            {
                                                if (hostExt.gui != nullptr && hostExt.gui->requestResize != nullptr)
                                                    hostExt.gui->requestResize (&host, w, h);
                                            });
    hostLatency = processor->getLatencySamples();
    processor->addListener (this);
    inited = true;
    return true;
}

void ClapPluginInstance::destroy() { delete this; }

bool ClapPluginInstance::isMainThread() const
{
    if (hostExt.threadCheck != nullptr && hostExt.threadCheck->isMainThread != nullptr)
        return hostExt.threadCheck->isMainThread (&host);
    return juce::Thread::getCurrentThreadId() == mainThread;
}

void ClapPluginInstance::requestMainThreadCallback()
{
    if (!callbackRequested.exchange (true) && host.requestCallback != nullptr)
        host.requestCallback (&host);
}

//==============================================================================
bool ClapPluginInstance::activate (double rate, std::uint32_t, std::uint32_t maxFrames)
{
    const bool supportedRate = rate >= definition.minSampleRate && rate <= definition.maxSampleRate;
    if (!inited || active || !supportedRate || maxFrames == 0 || maxFrames > maxSupportedFrames)
        return false;

    activating = true;
    {
        // Even when preparing throws (and the host hears a refusal).
        const juce::ScopeGuard prepared{[this] { activating = false; }};
        sampleRate = rate;
        processor->setRateAndBufferSizeDetails (rate, (int) maxFrames);
        processor->prepareToPlay (rate, (int) maxFrames);
        audio->prepare ((int) maxFrames);
        midi.ensureSize (midiCapacityBytes);
        midi.clear();
    }
    active = true;

    // Qtractor answers changed() with a restart even from here, and reads get() itself whenever it
    // sums a chain's latency, so it is not told.
    const auto latencyNow = processor->getLatencySamples();
    if (latencyNow != hostLatency)
    {
        hostLatency = latencyNow;
        if (hostExt.latency != nullptr && hostExt.latency->changed != nullptr && !hostTearsDownOnRestart)
            hostExt.latency->changed (&host);
    }
    return true;
}

void ClapPluginInstance::deactivate()
{
    if (!active)
        return;
    active = false;
    processing = false;
    processor->releaseResources();
}

bool ClapPluginInstance::startProcessing()
{
    if (!active)
        return false;
    processing = true;
    return true;
}

void ClapPluginInstance::stopProcessing() { processing = false; }

void ClapPluginInstance::reset()
{
    if (processor != nullptr)
        processor->reset();
    midi.clear();
}

//==============================================================================
std::uint32_t ClapPluginInstance::eventCount (const abi::InputEvents* events) noexcept
{
    return events != nullptr && events->size != nullptr && events->get != nullptr ? events->size (events) : 0u;
}

bool ClapPluginInstance::isParamValue (const abi::EventHeader& h) noexcept
{
    return h.spaceId == abi::coreEventSpace && h.type == abi::event::paramValue;
}

void ClapPluginInstance::applyEvent (const abi::EventHeader& h, std::uint32_t sliceStart, std::uint32_t eventTime)
{
    if (h.spaceId != abi::coreEventSpace)
        return;

    switch (h.type)
    {
        case abi::event::paramValue:
        {
            if (h.size < sizeof (abi::ParamValueEvent))
                return;
            const auto& e = reinterpret_cast<const abi::ParamValueEvent&> (h);
            const auto* entry = params->find (e.paramId);
            if (entry == nullptr)
                return;
            if (const auto normalised = params->toNormalised (*entry, e.value))
            {
                entry->parameter->setValue (*normalised);
                applyingHostValue = true;
                entry->parameter->sendValueChangedMessageToListeners (*normalised);
                applyingHostValue = false;
            }
            return;
        }
        case abi::event::midi:
        {
            if (h.size < sizeof (abi::MidiEvent) || !processor->acceptsMidi())
                return;
            const auto& e = reinterpret_cast<const abi::MidiEvent&> (h);
            const auto status = e.data[0];
            if (status < 0x80 || status >= 0xf0)
                return;
            addMidi (e.data, juce::MidiMessage::getMessageLengthFromFirstByte (status), eventTime - sliceStart);
            return;
        }
        case abi::event::noteOn:
        case abi::event::noteOff:
        {
            if (h.size < sizeof (abi::NoteEvent) || !processor->acceptsMidi())
                return;
            const auto& e = reinterpret_cast<const abi::NoteEvent&> (h);
            if (e.channel < 0 || e.channel > 15 || e.key < 0 || e.key > 127)
                return;
            const auto velocity = (std::uint8_t) juce::jlimit (0, 127, (int) std::lround (e.velocity * 127.0));
            const std::uint8_t bytes[]{(std::uint8_t) ((h.type == abi::event::noteOn ? 0x90 : 0x80) | e.channel),
                                       (std::uint8_t) e.key, velocity};
            addMidi (bytes, 3, eventTime - sliceStart);
            return;
        }
        default:
            return; // other event types and namespaces: not ours
    }
}

void ClapPluginInstance::addMidi (const std::uint8_t* bytes, int length, std::uint32_t sample)
{
    if (midi.data.size() + 16 > midiCapacityBytes)
        return;
    midi.addEvent (bytes, length, (int) sample);
}

void ClapPluginInstance::renderSlice (std::uint32_t start, std::uint32_t end)
{
    currentTime = start;
    auto& buffer = audio->slice ((int) start, (int) (end - start));
    if (processor->isSuspended())
        buffer.clear();
    else
        processor->processBlock (buffer, midi);
    midi.clear();
}

abi::ProcessStatus ClapPluginInstance::process (const abi::Process& p)
{
    if (!active || p.framesCount > maxSupportedFrames)
        return abi::status::error;
    if (p.framesCount == 0)
        return abi::status::continuing;

    juce::ScopedNoDenormals noDenormals;
    if (!audio->copyIn (p))
        return abi::status::error;

    playHead.setBlock (p.transport, p.steadyTime, sampleRate);
    beginDispatch (p.outEvents);

    std::uint32_t pos = 0;
    const auto frames = p.framesCount;
    const auto count = eventCount (p.inEvents);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const auto* h = p.inEvents->get (p.inEvents, i);
        if (h == nullptr)
            continue;
        const auto time = juce::jlimit (pos, frames - 1, h->time);
        // Parameter changes take effect at their sample: render up to it first.
        if (isParamValue (*h) && time > pos)
        {
            renderSlice (pos, time);
            pos = time;
        }
        applyEvent (*h, pos, time);
    }
    renderSlice (pos, frames);

    endDispatch();
    audio->copyOut (p);
    return abi::status::continuing;
}

void ClapPluginInstance::beginDispatch (const abi::OutputEvents* out) noexcept
{
    currentOut = out != nullptr && out->tryPush != nullptr ? out : nullptr;
    currentTime = 0;
    dispatchThread = juce::Thread::getCurrentThreadId();
    if (currentOut != nullptr)
        outgoing.drainTo (*currentOut, 0);
}

void ClapPluginInstance::endDispatch() noexcept
{
    dispatchThread = nullptr;
    currentOut = nullptr;
}

//==============================================================================
void ClapPluginInstance::onMainThread()
{
    callbackRequested = false;
    if (processor == nullptr)
        return;

    if (pendingLatency.exchange (false))
        reportLatencyChange();
    if (pendingDirty.exchange (false))
        markHostDirty();
    if (const auto flags = pendingRescanFlags.exchange (0); flags != 0)
        rescanHostParams (flags);
    if (pendingFlush.exchange (false))
        requestHostFlush();
}

void ClapPluginInstance::markHostDirty()
{
    if (hostExt.state != nullptr && hostExt.state->markDirty != nullptr)
        hostExt.state->markDirty (&host);
}

void ClapPluginInstance::rescanHostParams (std::uint32_t flags)
{
    if (hostExt.params != nullptr && hostExt.params->rescan != nullptr)
        hostExt.params->rescan (&host, flags);
}

void ClapPluginInstance::requestHostFlush()
{
    if (!processing && hostExt.params != nullptr && hostExt.params->requestFlush != nullptr)
        hostExt.params->requestFlush (&host);
}

void ClapPluginInstance::reportLatencyChange()
{
    if (activating || processor->getLatencySamples() == hostLatency)
        return;
    // While active the host must restart us to take a new latency; when inactive it
    // reads the latency after the next activate(). A host whose restart costs the user the
    // editor and the plug-in itself is not asked: it hears of the latency at its next
    // activation, and get() keeps the activation's figure until then.
    if (active && host.requestRestart != nullptr && !hostTearsDownOnRestart)
        host.requestRestart (&host);
}

//==============================================================================
void ClapPluginInstance::queueParameterEvent (int parameterIndex, ClapOutgoingEvents::Kind kind, float normalised)
{
    if (params == nullptr)
        return;
    const auto inDispatch = dispatchThread.load() == juce::Thread::getCurrentThreadId();
    if (inDispatch ? applyingHostValue : loadingState.load())
        return;
    const auto* entry = params->forParameterIndex (parameterIndex);
    if (entry == nullptr)
        return;

    const ClapOutgoingEvents::Item item{kind, entry->id, params->toPlain (*entry, normalised)};

    // The processor itself, inside process() or flush(): straight into the host's list.
    if (inDispatch && currentOut != nullptr)
    {
        ClapOutgoingEvents::send (*currentOut, item, currentTime);
        pendingDirty = true;
        requestMainThreadCallback();
        return;
    }

    outgoing.push (item);
    if (isMainThread())
    {
        if (kind == ClapOutgoingEvents::Kind::value)
            markHostDirty();
        requestHostFlush();
        return;
    }
    pendingDirty = true;
    pendingFlush = true;
    requestMainThreadCallback();
}

void ClapPluginInstance::audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue)
{
    queueParameterEvent (index, ClapOutgoingEvents::Kind::value, newValue);
}

void ClapPluginInstance::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index)
{
    queueParameterEvent (index, ClapOutgoingEvents::Kind::gestureBegin, 0.0f);
}

void ClapPluginInstance::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index)
{
    queueParameterEvent (index, ClapOutgoingEvents::Kind::gestureEnd, 0.0f);
}

void ClapPluginInstance::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details)
{
    std::uint32_t rescan = 0;
    if (details.parameterInfoChanged)
        rescan |= abi::paramRescan::text | abi::paramRescan::info | abi::paramRescan::values;
    if (details.programChanged)
        rescan |= abi::paramRescan::values | abi::paramRescan::text;
    if (rescan != 0 && !loadingState)
        pendingRescanFlags |= rescan;
    if (details.nonParameterStateChanged && !loadingState)
        pendingDirty = true;

    if (details.latencyChanged)
    {
        if (isMainThread())
            reportLatencyChange();
        else
            pendingLatency = true;
    }

    if (pendingRescanFlags.load() != 0 || pendingDirty.load() || pendingLatency.load())
    {
        if (isMainThread() && !activating && !loadingState)
            onMainThread();
        else
            requestMainThreadCallback();
    }
}
} // namespace solvark::clap
