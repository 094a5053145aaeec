#pragma once

#include "clap/ClapAbiExtensions.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <vector>

namespace solvark::clap
{
/** The processor's parameters as CLAP sees them.

    Ids: the FNV-1a 32-bit hash of the parameter's JUCE ID (UTF-8), top bit cleared so
    no id can be the invalid id; a collision takes the next free id in parameter order.
    The id therefore survives adding, removing or reordering parameters, so automation
    and host bookkeeping stay valid across versions. Parameters without an ID hash their
    index as text.

    Values are plain (denormalised) values: ranged parameters report their range, so a
    choice of n items is the stepped enum 0..n-1 and a switch the stepped 0..1. */
class ClapParameterMap
{
public:
    struct Entry
    {
        abi::Id id = abi::invalidId;
        int index = -1;
        juce::AudioProcessorParameter* parameter = nullptr;
        juce::RangedAudioParameter* ranged = nullptr;
        double minValue = 0.0, maxValue = 1.0, defaultValue = 0.0;
        std::uint32_t flags = 0;
        bool stepped = false;
    };

    explicit ClapParameterMap (juce::AudioProcessor& processor);

    static abi::Id hashId (const juce::String& parameterId) noexcept;

    std::uint32_t size() const noexcept { return (std::uint32_t) entries.size(); }
    const Entry* atIndex (std::uint32_t index) const noexcept;
    const Entry* find (abi::Id id) const noexcept;
    const Entry* forParameterIndex (int parameterIndex) const noexcept;

    void fillInfo (const Entry& entry, abi::ParamInfo& info) const noexcept;

    /** Plain value <-> the parameter's normalised value; out-of-range values clamp.
        A stepped value from the host truncates (CLAP's cast); one made from a
        normalised value rounds. Non-finite values give nothing. */
    std::optional<float> toNormalised (const Entry& entry, double plain) const noexcept;
    double toPlain (const Entry& entry, float normalised) const noexcept;
    double currentValue (const Entry& entry) const noexcept;

    bool valueToText (const Entry& entry, double plain, char* out, std::uint32_t capacity) const;
    /** Nothing for an empty text or one that gives no finite value. */
    std::optional<double> textToValue (const Entry& entry, const char* text) const;

private:
    std::vector<Entry> entries;
    std::vector<std::pair<abi::Id, std::size_t>> byId; // sorted by id
};
} // namespace solvark::clap
