#include "clap/ClapPlayHead.h"

namespace solvark::clap
{
void ClapPlayHead::setBlock (const abi::TransportEvent* transport, std::int64_t steadyTime, double sampleRate) noexcept
{
    hasTransport = transport != nullptr;
    if (hasTransport)
        current = *transport;
    samples = steadyTime;
    rate = sampleRate;
}

juce::Optional<juce::AudioPlayHead::PositionInfo> ClapPlayHead::getPosition() const
{
    PositionInfo info;
    if (!hasTransport)
    {
        if (samples >= 0)
            info.setTimeInSamples (samples);
        return info;
    }

    namespace t = abi::transport;
    const auto& tr = current;
    const auto has = [&tr] (std::uint32_t flag) { return (tr.flags & flag) != 0; };

    info.setIsPlaying (has (t::isPlaying));
    info.setIsRecording (has (t::isRecording));
    info.setIsLooping (has (t::isLoopActive));
    if (has (t::hasTempo))
        info.setBpm (tr.tempo);
    if (has (t::hasTimeSignature) && tr.timeSigNumerator > 0 && tr.timeSigDenominator > 0)
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature{tr.timeSigNumerator, tr.timeSigDenominator});
    if (has (t::hasBeatsTimeline))
    {
        info.setPpqPosition ((double) tr.songPosBeats / t::beatTimeFactor);
        info.setPpqPositionOfLastBarStart ((double) tr.barStart / t::beatTimeFactor);
        info.setBarCount (tr.barNumber);
        if (has (t::isLoopActive))
            info.setLoopPoints (juce::AudioPlayHead::LoopPoints{(double) tr.loopStartBeats / t::beatTimeFactor,
                                                                (double) tr.loopEndBeats / t::beatTimeFactor});
    }
    if (has (t::hasSecondsTimeline))
    {
        const auto seconds = (double) tr.songPosSeconds / t::secTimeFactor;
        info.setTimeInSeconds (seconds);
        info.setTimeInSamples ((std::int64_t) std::llround (seconds * rate));
    }
    return info;
}
} // namespace solvark::clap
