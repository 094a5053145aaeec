#include "plugin/MidiLearn.h"

namespace solvark
{
MidiLearn::MidiLearn (juce::AudioProcessor& processorToUse) : processor (processorToUse)
{
    for (int cc = 0; cc < numControllers; ++cc)
    {
        ccToParam[(size_t) cc].store (-1);
        ccValue[(size_t) cc].store (0.0f);
        ccPending[(size_t) cc].store (false);
    }
}

juce::String MidiLearn::paramIdAt (int index) const
{
    const auto& parameters = processor.getParameters();
    if (!juce::isPositiveAndBelow (index, parameters.size()))
        return {};
    if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[index]))
        return withId->paramID;
    return {};
}

int MidiLearn::indexOfParamId (const juce::String& paramId) const
{
    const auto& parameters = processor.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i]))
            if (withId->paramID == paramId)
                return i;
    return -1;
}

void MidiLearn::learn (const juce::String& paramId)
{
    const int index = indexOfParamId (paramId);
    if (index < 0)
        return;
    learnTarget.store (index);
    sendChangeMessage();
}

void MidiLearn::cancelLearn()
{
    if (learnTarget.exchange (-1) >= 0)
        sendChangeMessage();
}

juce::String MidiLearn::learnTargetId() const { return paramIdAt (learnTarget.load()); }

int MidiLearn::lowestSlotOf (int paramIndex) const
{
    if (paramIndex < 0)
        return -1;
    for (int cc = 0; cc < numControllers; ++cc)
        if (ccToParam[(size_t) cc].load() == paramIndex)
            return cc;
    return -1;
}

void MidiLearn::forget (const juce::String& paramId)
{
    const int cc = lowestSlotOf (indexOfParamId (paramId));
    if (cc < 0)
        return;
    ccToParam[(size_t) cc].store (-1);
    sendChangeMessage();
}

void MidiLearn::clearAll()
{
    for (auto& slot : ccToParam)
        slot.store (-1);
    learnTarget.store (-1);
    sendChangeMessage();
}

int MidiLearn::ccFor (const juce::String& paramId) const { return lowestSlotOf (indexOfParamId (paramId)); }

std::vector<MidiMapping> MidiLearn::mappings() const
{
    std::vector<MidiMapping> result;
    for (int cc = 0; cc < numControllers; ++cc)
    {
        const auto id = paramIdAt (ccToParam[(size_t) cc].load());
        if (id.isNotEmpty())
            result.push_back ({cc, id});
    }
    return result;
}

int MidiLearn::applyPending()
{
    const auto& parameters = processor.getParameters();
    int count = 0;

    for (int cc = 0; cc < numControllers; ++cc)
    {
        if (!ccPending[(size_t) cc].exchange (false))
            continue;
        const int index = ccToParam[(size_t) cc].load();
        if (!juce::isPositiveAndBelow (index, parameters.size()))
            continue;

        auto* parameter = parameters[index];
        const float value = ccValue[(size_t) cc].load();
        float target = value;
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            const auto& range = ranged->getNormalisableRange();
            const float plain = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, value)));
            target = range.convertTo0to1 (range.snapToLegalValue (plain));
        }

        if (juce::approximatelyEqual (parameter->getValue(), target))
            continue;

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (target);
        parameter->endChangeGesture();
        ++count;
    }

    if (mappingChanged.exchange (false))
        sendChangeMessage();
    return count;
}

juce::ValueTree MidiLearn::toValueTree() const
{
    juce::ValueTree tree ("MIDI");
    for (const auto& mapping : mappings())
        tree.appendChild (juce::ValueTree ("CC", {{"cc", mapping.cc}, {"param", mapping.paramId}}), nullptr);
    return tree;
}

void MidiLearn::unbindIndex (int paramIndex) noexcept
{
    for (auto& slot : ccToParam)
    {
        int expected = paramIndex;
        slot.compare_exchange_strong (expected, -1);
    }
}

void MidiLearn::fromValueTree (const juce::ValueTree& tree)
{
    for (auto& slot : ccToParam)
        slot.store (-1);
    learnTarget.store (-1);

    if (tree.isValid())
    {
        for (const auto& child : tree)
        {
            const int cc = child.getProperty ("cc", -1);
            const int index = indexOfParamId (child.getProperty ("param", juce::String()).toString());
            if (cc < 0 || cc >= firstModeController || index < 0)
                continue;
            unbindIndex (index);
            ccToParam[(size_t) cc].store (index);
        }
    }
    sendChangeMessage();
}

void MidiLearn::scanMidi (const juce::MidiBuffer& midi) noexcept
{
    for (const auto event : midi)
    {
        if (event.numBytes < 3 || (event.data[0] & 0xf0) != 0xb0)
            continue;
        const int cc = event.data[1] & 0x7f;
        if (cc >= firstModeController)
            continue;

        if (learnTarget.load() >= 0)
        {
            const int target = learnTarget.exchange (-1);
            if (target >= 0)
            {
                unbindIndex (target);
                ccToParam[(size_t) cc].store (target);
                mappingChanged.store (true);
            }
        }

        if (ccToParam[(size_t) cc].load() >= 0)
        {
            ccValue[(size_t) cc].store (static_cast<float> (event.data[2] & 0x7f) / 127.0f);
            ccPending[(size_t) cc].store (true);
        }
    }
}
} // namespace solvark
