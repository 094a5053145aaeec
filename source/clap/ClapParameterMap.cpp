#include "clap/ClapParameterMap.h"

#include "clap/ClapText.h"
#include "services/OutsideText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace solvark::clap
{
namespace
{
    bool isWholeNumber (double v) noexcept { return std::abs (v - std::round (v)) < 1.0e-9; }

    /** Far above any value text; a longer one is refused unread. */
    constexpr std::size_t maxTextBytes = 4096;
} // namespace

abi::Id ClapParameterMap::hashId (const juce::String& parameterId) noexcept
{
    std::uint32_t hash = 2166136261u;
    for (auto* p = parameterId.toRawUTF8(); *p != 0; ++p)
    {
        hash ^= (std::uint8_t) *p;
        hash *= 16777619u;
    }
    return hash & 0x7fffffffu;
}

ClapParameterMap::ClapParameterMap (juce::AudioProcessor& processor)
{
    const auto& parameters = processor.getParameters();
    auto* bypass = processor.getBypassParameter();
    entries.reserve ((std::size_t) parameters.size());

    for (auto* parameter : parameters)
    {
        Entry e;
        e.index = parameter->getParameterIndex();
        e.parameter = parameter;
        e.ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        const auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
        auto id = hashId (withId != nullptr ? withId->getParameterID() : juce::String (e.index));
        const auto taken = [this] (abi::Id candidate) {
            return std::any_of (entries.begin(), entries.end(),
                                [candidate] (const Entry& o) { return o.id == candidate; });
        };
        while (taken (id))
            id = (id + 1) & 0x7fffffffu;
        e.id = id;

        if (e.ranged != nullptr)
        {
            const auto& range = e.ranged->getNormalisableRange();
            e.minValue = range.start;
            e.maxValue = range.end;
            // Only whole numbers can be stepped in CLAP: choices, switches, integers.
            const auto wholeSteps = (isWholeNumber (range.interval) && range.interval >= 1.0f) ||
                                    parameter->getNumSteps() == (int) std::lround (range.end - range.start) + 1;
            e.stepped = isWholeNumber (range.start) && isWholeNumber (range.end) && wholeSteps;
        }
        else
        {
            e.stepped = parameter->isBoolean();
        }
        e.defaultValue = toPlain (e, parameter->getDefaultValue());

        if (e.stepped)
            e.flags |= abi::paramFlag::isStepped;
        if (dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr)
            e.flags |= abi::paramFlag::isEnum;
        if (parameter->isAutomatable())
            e.flags |= abi::paramFlag::isAutomatable;
        if (parameter == bypass)
            e.flags |= abi::paramFlag::isBypass | abi::paramFlag::isStepped;

        entries.push_back (e);
    }

    for (std::size_t i = 0; i < entries.size(); ++i)
        byId.emplace_back (entries[i].id, i);
    std::sort (byId.begin(), byId.end());
}

const ClapParameterMap::Entry* ClapParameterMap::atIndex (std::uint32_t index) const noexcept
{
    return index < entries.size() ? &entries[index] : nullptr;
}

const ClapParameterMap::Entry* ClapParameterMap::find (abi::Id id) const noexcept
{
    const auto it = std::lower_bound (byId.begin(), byId.end(), std::make_pair (id, std::size_t{0}));
    return it != byId.end() && it->first == id ? &entries[it->second] : nullptr;
}

const ClapParameterMap::Entry* ClapParameterMap::forParameterIndex (int parameterIndex) const noexcept
{
    for (const auto& e : entries)
        if (e.index == parameterIndex)
            return &e;
    return nullptr;
}

void ClapParameterMap::fillInfo (const Entry& entry, abi::ParamInfo& info) const noexcept
{
    std::memset (&info, 0, sizeof (info));
    info.id = entry.id;
    info.flags = entry.flags;
    info.cookie = nullptr;
    copyText (entry.parameter->getName ((int) abi::nameSize - 1), info.name, abi::nameSize);
    info.minValue = entry.minValue;
    info.maxValue = entry.maxValue;
    info.defaultValue = entry.defaultValue;
}

std::optional<float> ClapParameterMap::toNormalised (const Entry& entry, double plain) const noexcept
{
    if (!std::isfinite (plain))
        return {};
    plain = std::clamp (plain, entry.minValue, entry.maxValue);
    // A stepped value from the host is converted with a cast, as CLAP defines it:
    // 0.7 is step 0, not step 1.
    if (entry.stepped)
        plain = std::trunc (plain);
    if (entry.ranged != nullptr)
        return entry.ranged->convertTo0to1 ((float) plain);
    return (float) plain;
}

double ClapParameterMap::toPlain (const Entry& entry, float normalised) const noexcept
{
    normalised = std::clamp (normalised, 0.0f, 1.0f);
    double plain = entry.ranged != nullptr ? (double) entry.ranged->convertFrom0to1 (normalised) : (double) normalised;
    if (entry.stepped)
        plain = std::round (plain);
    return plain;
}

double ClapParameterMap::currentValue (const Entry& entry) const noexcept
{
    return toPlain (entry, entry.parameter->getValue());
}

bool ClapParameterMap::valueToText (const Entry& entry, double plain, char* out, std::uint32_t capacity) const
{
    const auto normalised = toNormalised (entry, plain);
    if (out == nullptr || capacity == 0 || !normalised)
        return false;
    copyText (entry.parameter->getText (*normalised, (int) capacity - 1), out, capacity);
    return true;
}

std::optional<double> ClapParameterMap::textToValue (const Entry& entry, const char* text) const
{
    if (text == nullptr)
        return {};
    // The host's bytes are checked before any text function reads them: those
    // run past the end of a cut-off UTF-8 sequence.
    const auto length = std::strlen (text);
    if (length > maxTextBytes || !tavu::outside::isStrictUtf8 (text, length))
        return {};
    const auto value = juce::String::fromUTF8 (text, (int) length).trim();
    // A text such as "nan" or 1e9999999999 gives no number, which is no value;
    // the parameter's own parsing may still make one of another text.
    if (value.isEmpty() || !tavu::outside::readTypedNumber (value))
        return {};
    const auto normalised = entry.parameter->getValueForText (value);
    if (!std::isfinite (normalised))
        return {};
    const auto plain = toPlain (entry, normalised);
    if (!std::isfinite (plain))
        return {};
    return plain;
}
} // namespace solvark::clap
