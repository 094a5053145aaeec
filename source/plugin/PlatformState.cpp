#include "plugin/FactoryPresets.h"
#include "plugin/FailureLog.h"
#include "plugin/Platform.h"
#include "services/OutsideText.h"
#include "services/OutsideXml.h"

#include <algorithm>
#include <optional>
#include <set>

namespace solvark
{
namespace
{
    const juce::Identifier paramType{"PARAM"};
    const juce::Identifier idKey{"id"};
    const juce::Identifier valueKey{"value"};
    const juce::Identifier versionKey{"stateVersion"};
    const juce::Identifier nameKey{"presetName"};
    const juce::Identifier bankKey{"presetBank"};
    const juce::Identifier uiSizeKey{"uiSize"};
    const juce::Identifier midiType{"MIDI"};

    constexpr juce::uint32 stateMagic = 0x21324356; // "VC2!"

    juce::RangedAudioParameter* asRanged (juce::AudioProcessorParameter* p)
    {
        return dynamic_cast<juce::RangedAudioParameter*> (p);
    }

    /** Attributes read as numbers must not overflow the framework's number reading. */
    bool numbersAreReadable (const juce::XmlElement& element)
    {
        for (const auto* name : {"value", "uiSize", "cc", "stateVersion"})
            if (element.hasAttribute (name) && !tavu::outside::isSafeNumberText (element.getStringAttribute (name)))
                return false;
        for (const auto* child : element.getChildIterator())
            if (!numbersAreReadable (*child))
                return false;
        return true;
    }

    /** The framework's binary XML form, checked before anything is parsed: a
        state is user data from disk and may be cut short or foreign. */
    std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
    {
        if (data == nullptr || sizeInBytes < 9)
            return {};
        const auto* bytes = static_cast<const char*> (data);
        if (juce::ByteOrder::littleEndianInt (bytes) != stateMagic)
            return {};
        const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
        if (length == 0 || (length & 0x80000000u) != 0)
            return {};

        const auto available = juce::jmin (static_cast<size_t> (length), static_cast<size_t> (sizeInBytes - 8));
        auto xml = tavu::outside::parseXml (bytes + 8, available);
        if (xml == nullptr || xml->getTagName() != "SOLVARK" || !numbersAreReadable (*xml))
            return {};
        return xml;
    }

    /** The normalised value a load gives a parameter: the tree binds every
        child with the parameter's "id" in turn (the last one wins, a missing
        "value" meaning the default), and the first such child's own "value"
        is applied after that. */
    float loadedValueOf (const juce::ValueTree& tree, const juce::RangedAudioParameter& parameter)
    {
        float bound = parameter.getDefaultValue();
        std::optional<float> first;
        bool seen = false;
        for (const auto& child : tree)
        {
            if (child.getProperty (idKey).toString() != parameter.paramID)
                continue;
            const auto* value = child.getPropertyPointer (valueKey);
            if (value != nullptr)
                bound = parameter.convertTo0to1 (static_cast<float> (*value));
            else
                bound = parameter.getDefaultValue();
            if (!seen && value != nullptr)
                first = bound;
            seen = true;
        }
        return first.value_or (bound);
    }

    /** Gives every child bound to the parameter its current value, adding the
        child when there is none, so that binding the tree changes nothing. */
    void holdCurrentValue (juce::ValueTree& tree, const juce::String& paramId, float value)
    {
        bool found = false;
        for (auto child : tree)
            if (child.getProperty (idKey).toString() == paramId)
            {
                child.setProperty (valueKey, value, nullptr);
                found = true;
            }
        if (!found)
            tree.appendChild (juce::ValueTree (paramType, {{idKey, paramId}, {valueKey, value}}), nullptr);
    }

    const juce::Identifier ccType{"CC"};

    /** Removes every attribute of the element but the named ones. */
    void keepAttributes (juce::XmlElement& element, std::initializer_list<const char*> names)
    {
        for (int i = element.getNumAttributes(); --i >= 0;)
        {
            const auto name = element.getAttributeName (i);
            if (std::none_of (names.begin(), names.end(), [&] (const char* kept) { return name == kept; }))
                element.removeAttribute (name);
        }
    }

    /** Cuts a state down to what the format writes: the root's four attributes,
        one PARAM (id and value) per id, and one MIDI element of CC (cc and
        param) elements, without text. Anything else a hand-edited or foreign
        state carries would reach the value tree, which decodes "base64:"
        attributes into buffers of any size the text asks for, and would not
        survive a save the same way it loaded. */
    void keepWrittenForm (juce::XmlElement& root)
    {
        root.deleteAllTextElements();
        keepAttributes (root, {"stateVersion", "presetName", "presetBank", "uiSize"});

        std::set<juce::String> ids;
        bool midiSeen = false;
        for (auto* child = root.getFirstChildElement(); child != nullptr;)
        {
            auto* next = child->getNextElement();
            bool keep = false;
            if (child->hasTagName (paramType.toString()))
            {
                const auto id = child->getStringAttribute (idKey);
                keep = child->hasAttribute (idKey) && ids.insert (id).second;
                child->deleteAllChildElements();
                keepAttributes (*child, {"id", "value"});
            }
            else if (child->hasTagName (midiType.toString()) && !midiSeen)
            {
                keep = midiSeen = true;
                child->deleteAllTextElements();
                keepAttributes (*child, {});
                for (auto* cc = child->getFirstChildElement(); cc != nullptr;)
                {
                    auto* nextCc = cc->getNextElement();
                    if (cc->hasTagName (ccType.toString()))
                    {
                        cc->deleteAllChildElements();
                        keepAttributes (*cc, {"cc", "param"});
                    }
                    else
                        child->removeChildElement (cc, true);
                    cc = nextCc;
                }
            }
            if (!keep)
                root.removeChildElement (child, true);
            child = next;
        }
    }
} // namespace

void Platform::getState (juce::MemoryBlock& destData)
{
    juce::ValueTree restored;
    PresetIdentity id;
    {
        const juce::ScopedLock sl (lock);
        restored = restoredState;
        id = currentIdentity;
    }

    juce::ValueTree root (stateType);
    root.setProperty (versionKey, 1, nullptr);
    root.setProperty (nameKey, id.name, nullptr);
    root.setProperty (bankKey, presetKindToText (id.kind), nullptr);
    if (const float scale = uiScale.load(); scale > 0.0f)
        root.setProperty (uiSizeKey, static_cast<double> (scale), nullptr);

    juce::StringArray ids;
    for (auto* p : processor.getParameters())
    {
        auto* ranged = asRanged (p);
        if (ranged == nullptr)
            continue;
        ids.add (ranged->paramID);

        const float normalised = ranged->getValue();
        juce::ValueTree child (paramType);
        child.setProperty (idKey, ranged->paramID, nullptr);

        // A restored value survives a save unchanged while the parameter still
        // holds it, so a load and a save give the same bytes.
        const auto stored = restored.getChildWithProperty (idKey, ranged->paramID).getProperty (valueKey);
        const auto storedValue = static_cast<float> (static_cast<double> (stored));
        if (!stored.isVoid() && std::isfinite (storedValue) &&
            std::abs (ranged->convertTo0to1 (storedValue) - normalised) <= 1.0e-6f)
            child.setProperty (valueKey, stored, nullptr);
        else
            child.setProperty (valueKey, static_cast<double> (ranged->convertFrom0to1 (normalised)), nullptr);
        root.appendChild (child, nullptr);
    }

    for (const auto& child : restored)
        if (child.hasType (paramType) && !ids.contains (child.getProperty (idKey).toString()))
            root.appendChild (child.createCopy(), nullptr);

    root.appendChild (midiLearn.toValueTree(), nullptr);

    if (const auto xml = root.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

bool Platform::SavedExtras::operator== (const SavedExtras& other) const
{
    const auto sameMapping = [] (const MidiMapping& a, const MidiMapping& b)
    { return a.cc == b.cc && a.paramId == b.paramId; };
    return name == other.name && kind == other.kind && juce::exactlyEqual (uiScale, other.uiScale) &&
           std::equal (mappings.begin(), mappings.end(), other.mappings.begin(), other.mappings.end(), sameMapping);
}

Platform::SavedExtras Platform::savedExtras() const
{
    const auto id = identity();
    return {id.name, id.kind, uiScale.load(), midiLearn.mappings()};
}

void Platform::reportStateChange (bool parametersTold)
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
        return;
    {
        const juce::ScopedLock sl (lock);
        auto now = savedExtras();
        if (now == reportedExtras)
            return;
        reportedExtras = std::move (now);
    }
    if (!parametersTold)
        processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true));
}

void Platform::rememberReportedState()
{
    const juce::ScopedLock sl (lock);
    reportedExtras = savedExtras();
}

void Platform::MappingListener::changeListenerCallback (juce::ChangeBroadcaster*) { platform.reportStateChange(); }

void Platform::logRefusedState (int sizeInBytes)
{
    // Hosts load states from threads of their own; the line is written on the message thread.
    if (juce::MessageManager::existsAndIsCurrentThread())
        failureLog::refusedState ((std::size_t) juce::jmax (0, sizeInBytes));
    else
        refusedStateBytes = juce::jmax (0, sizeInBytes);
}

bool Platform::isState (const void* data, int sizeInBytes) { return readStateXml (data, sizeInBytes) != nullptr; }

void Platform::setState (const void* data, int sizeInBytes)
{
    cancelPendingUpdate();
    pendingProgram = -1;

    const auto xml = readStateXml (data, sizeInBytes);
    if (xml == nullptr)
    {
        logRefusedState (sizeInBytes);
        return;
    }

    keepWrittenForm (*xml);
    auto tree = juce::ValueTree::fromXml (*xml);
    if (!tree.isValid())
    {
        logRefusedState (sizeInBytes);
        return;
    }

    const auto name = tree.getProperty (nameKey, "Default").toString();
    const auto kind = presetKindFromText (tree.getProperty (bankKey).toString());

    if (const double scale = tree.getProperty (uiSizeKey, 0.0); scale > 0.0)
        storeUiScale (static_cast<float> (scale));

    const auto midi = tree.getChildWithName (midiType);
    midiLearn.fromValueTree (midi);
    // The map's change message may reach the message thread before this load ends: it is no user change.
    rememberReportedState();
    tree.removeChild (midi, nullptr);

    for (const auto& key : {versionKey, nameKey, bankKey, uiSizeKey})
        tree.removeProperty (key, nullptr);

    // Clean every child the parameter tree would bind to a parameter (it binds
    // by "id" alone), so no non-finite or out-of-range value reaches one.
    const auto& params = processor.getParameters();
    for (auto child : tree)
    {
        if (!child.hasProperty (valueKey))
            continue;
        const auto id = child.getProperty (idKey).toString();
        for (auto* p : params)
        {
            auto* ranged = asRanged (p);
            if (ranged == nullptr || ranged->paramID != id)
                continue;
            const auto value = static_cast<double> (child.getProperty (valueKey));
            const auto& range = ranged->getNormalisableRange();
            if (!std::isfinite (value))
                child.removeProperty (valueKey, nullptr);
            else if (value < range.start)
                child.setProperty (valueKey, static_cast<double> (range.start), nullptr);
            else if (value > range.end)
                child.setProperty (valueKey, static_cast<double> (range.end), nullptr);
        }
    }

    {
        const juce::ScopedLock sl (lock);
        queue.clear();
        slots = {};
        restoredState = tree.createCopy();
    }

    // The parameters take their values before the tree is swapped in, and the
    // swapped-in tree carries exactly those values, so no parameter notifies
    // its listeners under the parameter tree's lock. A gesture holds the
    // parameter's listener lock and then flushes the tree under that lock: the
    // other order could deadlock against a load on a host thread. (A value
    // that another thread moves in the instant between the two still binds
    // under the lock.)
    for (auto* p : params)
    {
        auto* ranged = asRanged (p);
        if (ranged == nullptr)
            continue;
        if (const auto target = loadedValueOf (tree, *ranged); std::abs (target - ranged->getValue()) > 1.0e-6f)
            ranged->setValueNotifyingHost (target);
        holdCurrentValue (tree, ranged->paramID, parameters.getRawParameterValue (ranged->paramID)->load());
    }

    parameters.replaceState (tree);

    setIdentity ({name, kind, 0}, false);
    rememberReportedState();

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        parameters.copyState();
        undoManager.clearUndoHistory();
        endFade();
    }

    processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
}
} // namespace solvark
