#pragma once

#include "clap/ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace solvark::clap
{
/** The host's transport of the current block as a JUCE play head; a null transport
    (free running) gives a position with nothing but the time in samples. The transport
    is copied: the host's event is only valid during process(). */
class ClapPlayHead final : public juce::AudioPlayHead
{
public:
    void setBlock (const abi::TransportEvent* transport, std::int64_t steadyTime, double sampleRate) noexcept;
    juce::Optional<PositionInfo> getPosition() const override;

private:
    abi::TransportEvent current{};
    bool hasTransport = false;
    std::int64_t samples = -1;
    double rate = 44100.0;
};
} // namespace solvark::clap
