#include "plugin/PresetParameters.h"

#include <cmath>

namespace solvark
{
namespace
{
    template <typename Visit>
    void forEachPresetParameter (juce::AudioProcessor& processor, Visit&& visit)
    {
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (!isExcludedFromPresets (ranged->getParameterID()))
                    visit (*ranged);
    }

    float plainFromNormalised (const juce::RangedAudioParameter& parameter, float normalised)
    {
        const auto& range = parameter.getNormalisableRange();
        return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised)));
    }

    float targetFor (const juce::RangedAudioParameter& parameter, const juce::NamedValueSet& values)
    {
        const auto& range = parameter.getNormalisableRange();
        return range.convertTo0to1 (range.snapToLegalValue (presetValueFor (parameter, values)));
    }

    bool differs (const juce::RangedAudioParameter& parameter, float target)
    {
        return std::abs (target - parameter.getValue()) > 1.0e-6f;
    }
} // namespace

bool isExcludedFromPresets (const juce::String& paramId)
{
    static const juce::StringArray excluded{"bypass", "delta", "scExt", "os", "osOffline"};
    return excluded.contains (paramId, false);
}

float presetValueFor (const juce::RangedAudioParameter& parameter, const juce::NamedValueSet& values)
{
    const float fallback = plainFromNormalised (parameter, parameter.getDefaultValue());
    float value = fallback;

    if (const auto* entry = values.getVarPointer (juce::Identifier (parameter.getParameterID())))
        if (entry->isInt() || entry->isInt64() || entry->isBool() || entry->isDouble() || entry->isString())
            value = static_cast<float> (static_cast<double> (*entry));

    if (!std::isfinite (value))
        value = fallback;

    const auto& range = parameter.getNormalisableRange();
    return juce::jlimit (range.start, range.end, value);
}

juce::NamedValueSet capturePresetValues (juce::AudioProcessor& processor)
{
    juce::NamedValueSet values;
    forEachPresetParameter (processor,
                            [&] (juce::RangedAudioParameter& parameter)
                            {
                                values.set (
                                    juce::Identifier (parameter.getParameterID()),
                                    static_cast<double> (plainFromNormalised (parameter, parameter.getValue())));
                            });
    return values;
}

juce::NamedValueSet resolvePresetValues (juce::AudioProcessor& processor, const juce::NamedValueSet& values)
{
    juce::NamedValueSet resolved;
    forEachPresetParameter (processor,
                            [&] (juce::RangedAudioParameter& parameter)
                            {
                                resolved.set (juce::Identifier (parameter.getParameterID()),
                                              static_cast<double> (presetValueFor (parameter, values)));
                            });
    return resolved;
}

int applyPreset (juce::AudioProcessor& processor, const juce::NamedValueSet& values)
{
    int count = 0;
    forEachPresetParameter (processor,
                            [&] (juce::RangedAudioParameter& parameter)
                            {
                                const float target = targetFor (parameter, values);
                                if (!differs (parameter, target))
                                    return;
                                parameter.beginChangeGesture();
                                parameter.setValueNotifyingHost (target);
                                parameter.endChangeGesture();
                                ++count;
                            });
    return count;
}

int countPresetDifferences (juce::AudioProcessor& processor, const juce::NamedValueSet& values)
{
    int count = 0;
    forEachPresetParameter (processor,
                            [&] (juce::RangedAudioParameter& parameter)
                            {
                                if (differs (parameter, targetFor (parameter, values)))
                                    ++count;
                            });
    return count;
}
} // namespace solvark
