#pragma once

#include "clap/ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace solvark::clap
{
/** The host's transport of the current block as a JUCE play head; a null transport
    (free running) gives a position with nothing but the time in samples. */
class ClapPlayHead final : public juce::AudioPlayHead
{
public:
    void setBlock (const abi::TransportEvent* transport, std::int64_t steadyTime, double sampleRate) noexcept;
    juce::Optional<PositionInfo> getPosition() const override;

private:
    const abi::TransportEvent* current = nullptr;
    std::int64_t samples = -1;
    double rate = 44100.0;
};
} // namespace solvark::clap
