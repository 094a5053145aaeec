#pragma once

#include "clap/ClapAbiExtensions.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <vector>

namespace solvark::clap
{
/** Maps CLAP audio ports to the processor's buses (port i is bus i, input port 0 is the
    main input, output port 0 the main output) and moves audio between the host's
    buffers and one buffer owned here, sized at activation. The processor works on
    that copy, so the host's inputs (the sidechain above all) are never written, and
    in-place hosts work unchanged. */
class ClapAudioBridge
{
public:
    explicit ClapAudioBridge (juce::AudioProcessor& processor);

    // Ports (main thread).
    std::uint32_t portCount (bool isInput) const noexcept;
    bool portInfo (std::uint32_t index, bool isInput, abi::AudioPortInfo& info) const noexcept;

    /** Applies channel counts to buses (0 disables a bus) if the processor supports
        the resulting layout; `dryRun` only checks. */
    bool configure (const abi::AudioPortConfigurationRequest* requests, std::uint32_t count, bool dryRun);

    /** The main in/out pairs the processor accepts, as port configurations. */
    std::uint32_t configCount() const noexcept { return (std::uint32_t) configs.size(); }
    bool configInfo (std::uint32_t index, abi::AudioPortsConfig& config) const noexcept;
    bool selectConfig (abi::Id id);

    /** Enables every bus the processor accepts enabled (at creation). */
    void enableOptionalBuses();

    // Processing (prepare on the main thread while inactive, the rest on the audio thread).
    void prepare (int maximumFrames);
    bool copyIn (const abi::Process& process) noexcept;
    void copyOut (const abi::Process& process) noexcept;

    /** The processor's view of [start, start + length) of the owned buffer. */
    juce::AudioBuffer<float>& slice (int start, int length) noexcept;

private:
    using ChannelMap = std::vector<std::vector<int>>; // [bus][channel] -> index in the owned buffer

    juce::AudioProcessor& processor;
    juce::AudioBuffer<float> owned, view;
    ChannelMap inputs, outputs;
    int maxFrames = 0;

    struct MainConfig
    {
        int in = 0, out = 0;
    };
    std::vector<MainConfig> configs;

    void findMainConfigs();
    bool tryLayout (const juce::AudioProcessor::BusesLayout& layout, bool dryRun);
};
} // namespace solvark::clap
