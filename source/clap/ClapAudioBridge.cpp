#include "clap/ClapAudioBridge.h"

#include "clap/ClapText.h"

#include <cstring>

namespace solvark::clap
{
namespace
{
    juce::AudioChannelSet channelSetFor (std::uint32_t channels)
    {
        if (channels == 0)
            return juce::AudioChannelSet::disabled();
        if (channels == 1)
            return juce::AudioChannelSet::mono();
        if (channels == 2)
            return juce::AudioChannelSet::stereo();
        return juce::AudioChannelSet::discreteChannels ((int) channels);
    }

    const char* portTypeFor (int channels) noexcept
    {
        return channels == 1 ? abi::portMono : channels == 2 ? abi::portStereo : nullptr;
    }
} // namespace

ClapAudioBridge::ClapAudioBridge (juce::AudioProcessor& p) : processor (p) { findMainConfigs(); }

std::uint32_t ClapAudioBridge::portCount (bool isInput) const noexcept
{
    return (std::uint32_t) processor.getBusCount (isInput);
}

bool ClapAudioBridge::portInfo (std::uint32_t index, bool isInput, abi::AudioPortInfo& info) const noexcept
{
    const auto* bus = processor.getBus (isInput, (int) index);
    if (bus == nullptr)
        return false;

    std::memset (&info, 0, sizeof (info));
    info.id = index;
    copyText (bus->getName(), info.name, abi::nameSize);
    info.flags = index == 0 ? abi::audioPort::isMain : 0u;
    info.channelCount = (std::uint32_t) bus->getNumberOfChannels();
    info.portType = portTypeFor (bus->getNumberOfChannels());
    // A host may give both ports of a pair one buffer: only equal widths can share.
    const auto* other = index == 0 ? processor.getBus (!isInput, 0) : nullptr;
    const auto pairsWithMain = other != nullptr && other->getNumberOfChannels() == bus->getNumberOfChannels();
    info.inPlacePair = pairsWithMain ? 0u : abi::invalidId;
    return true;
}

bool ClapAudioBridge::tryLayout (const juce::AudioProcessor::BusesLayout& layout, bool dryRun)
{
    if (!processor.checkBusesLayoutSupported (layout))
        return false;
    return dryRun || processor.setBusesLayout (layout);
}

bool ClapAudioBridge::configure (const abi::AudioPortConfigurationRequest* requests, std::uint32_t count, bool dryRun)
{
    if (requests == nullptr && count > 0)
        return false;

    auto layout = processor.getBusesLayout();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const auto& r = requests[i];
        auto& buses = r.isInput ? layout.inputBuses : layout.outputBuses;
        if (r.portIndex >= (std::uint32_t) buses.size() || r.channelCount > 64)
            return false;
        if (r.portType != nullptr && ((std::strcmp (r.portType, abi::portMono) == 0 && r.channelCount != 1) ||
                                      (std::strcmp (r.portType, abi::portStereo) == 0 && r.channelCount != 2)))
            return false;
        buses.getReference ((int) r.portIndex) = channelSetFor (r.channelCount);
    }
    return tryLayout (layout, dryRun);
}

void ClapAudioBridge::findMainConfigs()
{
    configs.clear();
    if (processor.getBusCount (true) == 0 || processor.getBusCount (false) == 0)
        return;

    for (const auto& candidate : {MainConfig{2, 2}, MainConfig{1, 1}, MainConfig{1, 2}, MainConfig{2, 1}})
    {
        auto layout = processor.getBusesLayout();
        layout.inputBuses.getReference (0) = channelSetFor ((std::uint32_t) candidate.in);
        layout.outputBuses.getReference (0) = channelSetFor ((std::uint32_t) candidate.out);
        if (processor.checkBusesLayoutSupported (layout))
            configs.push_back (candidate);
    }
}

bool ClapAudioBridge::configInfo (std::uint32_t index, abi::AudioPortsConfig& config) const noexcept
{
    if (index >= configs.size())
        return false;

    const auto& c = configs[index];
    std::memset (&config, 0, sizeof (config));
    config.id = index;
    const auto describe = [] (int n) { return n == 1 ? juce::String ("Mono") : juce::String ("Stereo"); };
    copyText (c.in == c.out ? describe (c.in) : describe (c.in) + " > " + describe (c.out), config.name, abi::nameSize);
    config.inputPortCount = portCount (true);
    config.outputPortCount = portCount (false);
    config.hasMainInput = true;
    config.mainInputChannelCount = (std::uint32_t) c.in;
    config.mainInputPortType = portTypeFor (c.in);
    config.hasMainOutput = true;
    config.mainOutputChannelCount = (std::uint32_t) c.out;
    config.mainOutputPortType = portTypeFor (c.out);
    return true;
}

bool ClapAudioBridge::selectConfig (abi::Id id)
{
    if (id >= configs.size())
        return false;
    const abi::AudioPortConfigurationRequest requests[]{
        {true, 0, (std::uint32_t) configs[id].in, nullptr, nullptr},
        {false, 0, (std::uint32_t) configs[id].out, nullptr, nullptr},
    };
    return configure (requests, 2, false);
}

void ClapAudioBridge::enableOptionalBuses()
{
    auto layout = processor.getBusesLayout();
    for (const auto isInput : {true, false})
    {
        auto& buses = isInput ? layout.inputBuses : layout.outputBuses;
        for (int i = 1; i < buses.size(); ++i)
        {
            auto* bus = processor.getBus (isInput, i);
            if (bus == nullptr || !buses[i].isDisabled())
                continue;
            auto candidate = layout;
            (isInput ? candidate.inputBuses : candidate.outputBuses).getReference (i) = bus->getLastEnabledLayout();
            if (processor.checkBusesLayoutSupported (candidate))
                layout = candidate;
        }
    }
    tryLayout (layout, false);
}

void ClapAudioBridge::prepare (int maximumFrames)
{
    maxFrames = juce::jmax (1, maximumFrames);
    const auto channels = juce::jmax (1, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    owned.setSize (channels, maxFrames, false, true, false);
    owned.clear();

    for (const auto isInput : {true, false})
    {
        auto& map = isInput ? inputs : outputs;
        map.assign ((std::size_t) processor.getBusCount (isInput), {});
        for (int b = 0; b < processor.getBusCount (isInput); ++b)
            for (int ch = 0; ch < processor.getChannelCountOfBus (isInput, b); ++ch)
                map[(std::size_t) b].push_back (processor.getChannelIndexInProcessBlockBuffer (isInput, b, ch));
    }
}

bool ClapAudioBridge::copyIn (const abi::Process& process) noexcept
{
    const auto frames = (int) process.framesCount;
    if (frames > maxFrames || owned.getNumChannels() == 0)
        return false;

    owned.clear (0, frames);
    for (std::size_t b = 0; b < inputs.size(); ++b)
    {
        if (b >= process.audioInputsCount || process.audioInputs == nullptr)
            break;
        const auto& port = process.audioInputs[b];
        const auto& channels = inputs[b];
        for (std::size_t ch = 0; ch < channels.size(); ++ch)
        {
            // A mono host buffer feeds every channel of a wider bus.
            const auto source = port.channelCount == 1 ? 0u : (std::uint32_t) ch;
            if (port.data32 != nullptr && source < port.channelCount && port.data32[source] != nullptr)
                owned.copyFrom (channels[ch], 0, port.data32[source], frames);
        }
    }
    return true;
}

void ClapAudioBridge::copyOut (const abi::Process& process) noexcept
{
    const auto frames = (int) process.framesCount;
    if (process.audioOutputs == nullptr)
        return;

    for (std::uint32_t b = 0; b < process.audioOutputsCount; ++b)
    {
        auto& port = process.audioOutputs[b];
        port.constantMask = 0;
        if (port.data32 == nullptr)
            continue;
        const auto* channels = b < outputs.size() ? &outputs[b] : nullptr;
        for (std::uint32_t ch = 0; ch < port.channelCount; ++ch)
        {
            auto* dest = port.data32[ch];
            if (dest == nullptr)
                continue;
            if (channels != nullptr && ch < channels->size())
                std::memcpy (dest, owned.getReadPointer ((*channels)[ch]), sizeof (float) * (std::size_t) frames);
            else if (channels != nullptr && !channels->empty())
                std::memcpy (dest, owned.getReadPointer (channels->back()), sizeof (float) * (std::size_t) frames);
            else
                std::memset (dest, 0, sizeof (float) * (std::size_t) frames);
        }
    }
}

juce::AudioBuffer<float>& ClapAudioBridge::slice (int start, int length) noexcept
{
    view.setDataToReferTo (owned.getArrayOfWritePointers(), owned.getNumChannels(), start, length);
    return view;
}
} // namespace solvark::clap
