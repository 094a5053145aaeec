#include "clap/ClapPluginInstance.h"
#include "clap/ClapStateStreams.h"
#include "clap/ClapText.h"

#include <cmath>
#include <cstring>
#include <limits>

// The extension side of ClapPluginInstance: ports, parameters, state, latency, render,
// tail and the host run loop.
namespace solvark::clap
{
//==============================================================================
std::uint32_t ClapPluginInstance::audioPortCount (bool isInput) const
{
    return audio != nullptr ? audio->portCount (isInput) : 0u;
}

bool ClapPluginInstance::audioPortInfo (std::uint32_t index, bool isInput, abi::AudioPortInfo* info) const
{
    return audio != nullptr && info != nullptr && audio->portInfo (index, isInput, *info);
}

bool ClapPluginInstance::configureAudioPorts (const abi::AudioPortConfigurationRequest* requests, std::uint32_t count,
                                              bool dryRun)
{
    return audio != nullptr && !active && audio->configure (requests, count, dryRun);
}

std::uint32_t ClapPluginInstance::audioPortsConfigCount() const { return audio != nullptr ? audio->configCount() : 0u; }

bool ClapPluginInstance::audioPortsConfigInfo (std::uint32_t index, abi::AudioPortsConfig* config) const
{
    return audio != nullptr && config != nullptr && audio->configInfo (index, *config);
}

bool ClapPluginInstance::selectAudioPortsConfig (abi::Id id)
{
    return audio != nullptr && !active && audio->selectConfig (id);
}

std::uint32_t ClapPluginInstance::notePortCount (bool isInput) const
{
    return isInput && processor != nullptr && processor->acceptsMidi() ? 1u : 0u;
}

bool ClapPluginInstance::notePortInfo (std::uint32_t index, bool isInput, abi::NotePortInfo* info) const
{
    if (info == nullptr || index >= notePortCount (isInput))
        return false;
    std::memset (info, 0, sizeof (*info));
    info->id = 0;
    info->supportedDialects = abi::noteDialect::clap | abi::noteDialect::midi;
    info->preferredDialect = abi::noteDialect::midi;
    copyText ("MIDI In", info->name, abi::nameSize);
    return true;
}

//==============================================================================
std::uint32_t ClapPluginInstance::paramCount() const { return params != nullptr ? params->size() : 0u; }

bool ClapPluginInstance::paramInfo (std::uint32_t index, abi::ParamInfo* info) const
{
    const auto* entry = params != nullptr ? params->atIndex (index) : nullptr;
    if (entry == nullptr || info == nullptr)
        return false;
    params->fillInfo (*entry, *info);
    return true;
}

bool ClapPluginInstance::paramValue (abi::Id id, double* value) const
{
    const auto* entry = params != nullptr ? params->find (id) : nullptr;
    if (entry == nullptr || value == nullptr)
        return false;
    *value = params->currentValue (*entry);
    return true;
}

bool ClapPluginInstance::paramValueToText (abi::Id id, double value, char* out, std::uint32_t capacity) const
{
    const auto* entry = params != nullptr ? params->find (id) : nullptr;
    return entry != nullptr && params->valueToText (*entry, value, out, capacity);
}

bool ClapPluginInstance::paramTextToValue (abi::Id id, const char* text, double* value) const
{
    const auto* entry = params != nullptr ? params->find (id) : nullptr;
    if (entry == nullptr || value == nullptr)
        return false;
    const auto parsed = params->textToValue (*entry, text);
    if (!parsed)
        return false;
    *value = *parsed;
    return true;
}

void ClapPluginInstance::paramFlush (const abi::InputEvents* in, const abi::OutputEvents* out)
{
    if (params == nullptr)
        return;
    beginDispatch (out);
    const auto count = eventCount (in);
    for (std::uint32_t i = 0; i < count; ++i)
        if (const auto* h = in->get (in, i); h != nullptr && isParamValue (*h))
            applyEvent (*h, 0, 0);
    endDispatch();
}

//==============================================================================
bool ClapPluginInstance::saveState (const abi::OutputStream* stream)
{
    if (processor == nullptr || stream == nullptr)
        return false;
    juce::MemoryBlock data;
    processor->getStateInformation (data);
    return stateStreams::writeAll (stream, data);
}

bool ClapPluginInstance::loadState (const abi::InputStream* stream)
{
    juce::MemoryBlock data;
    if (processor == nullptr || !stateStreams::readAll (stream, data) ||
        data.getSize() > (std::size_t) std::numeric_limits<int>::max() ||
        (definition.isLoadableState != nullptr && !definition.isLoadableState (data.getData(), data.getSize())))
        return false;

    // No rescan: the host that loads a state reads the values back itself, and a rescan inside its own
    // load reads as a change of ours (a host that compares then marks a freshly opened session modified).
    // Our own preset, undo and A/B changes still ask for one (audioProcessorChanged).
    loadingState = true;
    const juce::ScopeGuard loaded{[this] { loadingState = false; }}; // even when the processor throws
    processor->setStateInformation (data.getData(), (int) data.getSize());
    return true;
}

std::uint32_t ClapPluginInstance::latency()
{
    if (processor == nullptr)
        return 0;
    // While active the host keeps the latency it was given at activation; a later
    // change waits for the restart it asked for (reportLatencyChange).
    if (!active)
        hostLatency = processor->getLatencySamples();
    return (std::uint32_t) juce::jmax (0, hostLatency);
}

bool ClapPluginInstance::setRenderMode (std::int32_t mode)
{
    if (processor == nullptr || (mode != abi::renderMode::realtime && mode != abi::renderMode::offline))
        return false;
    processor->setNonRealtime (mode == abi::renderMode::offline);
    return true;
}

std::uint32_t ClapPluginInstance::tail() const
{
    if (processor == nullptr)
        return 0;
    const auto seconds = processor->getTailLengthSeconds();
    if (std::isinf (seconds) && seconds > 0.0)
        return std::numeric_limits<std::uint32_t>::max();
    if (!std::isfinite (seconds) || seconds <= 0.0)
        return 0;
    return (std::uint32_t) juce::jmin (seconds * sampleRate, (double) std::numeric_limits<std::int32_t>::max());
}

//==============================================================================
void ClapPluginInstance::onFd (int fd) { messageLoop->onFd (*this, fd); }
void ClapPluginInstance::onTimer (abi::Id timerId) { messageLoop->onTimer (*this, timerId); }

bool ClapPluginInstance::hostHasFdSupport() const
{
    return hostExt.fds != nullptr && hostExt.fds->registerFd != nullptr && hostExt.fds->unregisterFd != nullptr;
}

bool ClapPluginInstance::hostHasTimerSupport() const
{
    return hostExt.timers != nullptr && hostExt.timers->registerTimer != nullptr &&
           hostExt.timers->unregisterTimer != nullptr;
}

bool ClapPluginInstance::registerFd (int fd)
{
    return hostExt.fds->registerFd (&host, fd, abi::fdFlag::read | abi::fdFlag::error);
}

void ClapPluginInstance::unregisterFd (int fd) { hostExt.fds->unregisterFd (&host, fd); }

bool ClapPluginInstance::registerTimer (std::uint32_t periodMs, abi::Id& id)
{
    return hostExt.timers->registerTimer (&host, periodMs, &id);
}

void ClapPluginInstance::unregisterTimer (abi::Id id) { hostExt.timers->unregisterTimer (&host, id); }
} // namespace solvark::clap
