#include "plugin/Platform.h"

#include "plugin/FactoryPresets.h"
#include "plugin/FailureLog.h"
#include "plugin/PresetFile.h"
#include "plugin/PresetLists.h"
#include "plugin/PresetParameters.h"
#include "plugin/UserPresetLibrary.h"
#include "services/Settings.h"

namespace solvark
{
namespace
{
    const juce::String presetPrefix{"Preset: "};
    const juce::String slotPrefix{"A/B: "};

    bool isMessageThread() { return juce::MessageManager::existsAndIsCurrentThread(); }
} // namespace

Platform::IdentityAction::IdentityAction (Platform& owner, PresetIdentity beforeChange, PresetIdentity afterChange)
    : platform (owner), before (std::move (beforeChange)), after (std::move (afterChange))
{
}

bool Platform::IdentityAction::perform()
{
    platform.setIdentity (after, true);
    return true;
}

bool Platform::IdentityAction::undo()
{
    platform.setIdentity (before, true);
    return true;
}

Platform::Platform (juce::AudioProcessor& p, juce::AudioProcessorValueTreeState& tree, juce::UndoManager& um)
    : processor (p), parameters (tree), undoManager (um), stateType (tree.state.getType()), midiLearn (p)
{
    bypassValue = parameters.getRawParameterValue ("bypass");
    processor.addListener (this);
    undoManager.clearUndoHistory();
    reportedExtras = savedExtras();
    midiLearn.addChangeListener (&mappingListener);
    startTimer (33);
}

Platform::~Platform()
{
    midiLearn.removeChangeListener (&mappingListener);
    stopTimer();
    cancelPendingUpdate();
    processor.removeListener (this);
    undoManager.clearUndoHistory();
}

//==============================================================================
PresetIdentity Platform::identity() const
{
    const juce::ScopedLock sl (lock);
    return currentIdentity;
}

juce::String Platform::currentName() const { return identity().name; }
PresetKind Platform::currentKind() const { return identity().kind; }
int Platform::currentSlot() const { return identity().slot; }

juce::String Platform::copySlotLabel() const
{
    return currentSlot() == 0 ? juce::String (juce::CharPointer_UTF8 ("A \xe2\x86\x92 B"))
                              : juce::String (juce::CharPointer_UTF8 ("B \xe2\x86\x92 A"));
}

void Platform::setIdentity (const PresetIdentity& id, bool notifyHost)
{
    {
        const juce::ScopedLock sl (lock);
        currentIdentity = id;
    }
    storeFactoryIndex (id, notifyHost);
}

void Platform::storeFactoryIndex (const PresetIdentity& id, bool notifyHost)
{
    const int index = id.kind == PresetKind::factory ? juce::jmax (0, factoryIndexOf (id.name)) : 0;
    const int previous = factoryIndex.exchange (index);
    changeBroadcaster.sendChangeMessage();
    if (notifyHost && previous != index)
        processor.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
}

//==============================================================================
void Platform::newUndoTransaction()
{
    if (!isMessageThread())
        return;
    parameters.copyState(); // flushes the parameter values into the tree
    undoManager.beginNewTransaction();
}

void Platform::audioProcessorParameterChanged (juce::AudioProcessor*, int, float)
{
    // Only the message thread's own steps ask; a host's automation on its audio thread is not one of them.
    if (isMessageThread())
        parameterNotices.fetch_add (1, std::memory_order_relaxed);
}

void Platform::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int)
{
    ++gestureCount;
    // `applying` belongs to the message thread; elsewhere there is nothing to cut.
    if (isMessageThread() && !applying)
        newUndoTransaction();
}

void Platform::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int)
{
    int count = gestureCount.load();
    while (count > 0 && !gestureCount.compare_exchange_weak (count, count - 1))
    {
    }
    if (isMessageThread() && !applying)
        newUndoTransaction();
}

void Platform::applyTarget (const juce::NamedValueSet& values, const PresetIdentity& newIdentity,
                            const juce::String& transactionName)
{
    newUndoTransaction();
    undoManager.beginNewTransaction (transactionName);

    const bool wasApplying = applying;
    applying = true;

    if (const auto current = identity(); !(current == newIdentity))
        undoManager.perform (new IdentityAction (*this, current, newIdentity));

    const int moved = applyPreset (processor, values);

    applying = wasApplying;
    newUndoTransaction();
    reportStateChange (moved > 0);
}

void Platform::load (const Target& target)
{
    const int differences = countPresetDifferences (processor, target.values);
    perform ([this, target] { applyPresetTarget (target); }, differences > 0);
}

void Platform::applyPresetTarget (const Target& target)
{
    auto id = identity();
    id.name = target.name;
    id.kind = target.kind;
    applyTarget (target.values, id, presetPrefix + target.name);
}

bool Platform::loadFactory (int index, bool addRecent)
{
    const auto& table = factoryPresets();
    if (index < 0 || index >= static_cast<int> (table.size()))
        return false;

    const auto& row = table[static_cast<size_t> (index)];
    load ({factoryValues (row), row.name, PresetKind::factory});
    if (addRecent && index > 0)
        pushRecentPreset (false, row.name);
    return true;
}

bool Platform::loadFactoryByName (const juce::String& name) { return loadFactory (factoryIndexOf (name), true); }

bool Platform::loadInitPreset() { return loadFactory (0, false); }

bool Platform::loadPresetFile (const juce::File& file)
{
    const auto record = readPresetFile (file);
    if (!record.has_value())
    {
        failureLog::presetFile (file, failureLog::doesNotLoad);
        return false;
    }

    const bool isUser = isUserPresetFile (file);
    const auto trimmed = record->name.trim();
    const auto name = isUser || trimmed.isEmpty() ? file.getFileNameWithoutExtension() : trimmed;
    load ({record->values, name, isUser ? PresetKind::user : PresetKind::file});
    if (isUser)
        pushRecentPreset (true, name);
    return true;
}

bool Platform::loadUserPreset (const juce::String& name)
{
    if (name.isEmpty())
        return false;
    return loadPresetFile (presetFileFor (name));
}

void Platform::step (int direction)
{
    perform (
        [this, direction]
        {
            const auto target = findStep (direction);
            if (!target.has_value())
                return;
            applyPresetTarget (*target);
            if (!(target->kind == PresetKind::factory && target->name == "Default"))
                pushRecentPreset (target->kind == PresetKind::user, target->name);
        },
        true);
}

std::optional<Platform::Target> Platform::findStep (int direction) const
{
    struct Entry
    {
        PresetKind kind;
        juce::String name;
        int row;
    };
    std::vector<Entry> list;

    const auto hidden =
        showHiddenPresets() ? juce::StringArray() : readSettingsList (tavu::settings::keys::hiddenPresets);
    const auto& table = factoryPresets();
    for (size_t i = 0; i < table.size(); ++i)
        if (!hidden.contains (table[i].name))
            list.push_back ({PresetKind::factory, table[i].name, static_cast<int> (i)});
    for (const auto& file : listUserPresetFiles())
        list.push_back ({PresetKind::user, file.getFileNameWithoutExtension(), -1});

    const int count = static_cast<int> (list.size());
    if (count == 0 || direction == 0)
        return std::nullopt;

    // A file preset is never in the list, even when it shares a listed name,
    // so stepping from it starts at the first or last entry.
    const auto id = identity();
    int current = -1;
    for (int i = 0; i < count; ++i)
        if (list[static_cast<size_t> (i)].kind == id.kind && list[static_cast<size_t> (i)].name == id.name)
            current = i;
    if (current < 0)
        current = direction > 0 ? -1 : 0;

    const auto& entry = list[static_cast<size_t> ((count + (current + direction) % count) % count)];
    if (entry.kind == PresetKind::user)
    {
        const auto file = presetFileFor (entry.name);
        const auto record = readPresetFile (file);
        if (!record.has_value())
        {
            failureLog::presetFile (file, failureLog::doesNotLoad);
            return std::nullopt;
        }
        return Target{record->values, entry.name, PresetKind::user};
    }
    return Target{factoryValues (table[static_cast<size_t> (entry.row)]), entry.name, PresetKind::factory};
}

//==============================================================================
Platform::Slot Platform::snapshotSlot() const
{
    const auto id = identity();
    return {true, capturePresetValues (processor), id.name, id.kind};
}

void Platform::selectSlot (int slot)
{
    const int b = juce::jlimit (0, 1, slot);
    bool mayDefer = false;
    {
        const juce::ScopedLock sl (lock);
        mayDefer = slots[static_cast<size_t> (b)].valid && b != currentIdentity.slot;
    }
    perform ([this, b] { applySlot (b); }, mayDefer);
}

void Platform::applySlot (int b)
{
    Slot copy;
    {
        const juce::ScopedLock sl (lock);
        const int current = currentIdentity.slot;
        if (current == b)
            return;
        auto& currentSlot = slots[static_cast<size_t> (current)];
        currentSlot = snapshotSlot();
        auto& wanted = slots[static_cast<size_t> (b)];
        if (!wanted.valid)
            wanted = currentSlot;
        copy = wanted;
    }
    applyTarget (copy.values, {copy.name, copy.kind, b}, slotPrefix + (b == 0 ? "A" : "B"));
}

void Platform::copySlotToOther()
{
    perform (
        [this]
        {
            const juce::ScopedLock sl (lock);
            const auto current = static_cast<size_t> (currentIdentity.slot);
            slots[current] = snapshotSlot();
            slots[1 - current] = slots[current];
        },
        false);
}

//==============================================================================
bool Platform::canUndo() const { return undoManager.canUndo(); }
bool Platform::canRedo() const { return undoManager.canRedo(); }
void Platform::undo() { undoOrRedo (true); }
void Platform::redo() { undoOrRedo (false); }

void Platform::undoOrRedo (bool isUndo)
{
    newUndoTransaction();
    const auto name = isUndo ? undoManager.getUndoDescription() : undoManager.getRedoDescription();
    const bool mayDefer = name.startsWith (presetPrefix) || name.startsWith (slotPrefix);
    perform (
        [this, isUndo]
        {
            const auto noticesBefore = parameterNotices.load();
            if (isUndo ? undoManager.undo() : undoManager.redo())
                syncTreeToParameters();
            reportStateChange (parameterNotices.load() != noticesBefore);
        },
        mayDefer);
}

void Platform::syncTreeToParameters()
{
    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        if (ranged == nullptr)
            continue;
        auto child = parameters.state.getChildWithProperty ("id", ranged->paramID);
        if (!child.isValid())
            continue;
        const float real = ranged->convertFrom0to1 (ranged->getValue());
        if (!juce::approximatelyEqual (static_cast<float> (child.getProperty ("value")), real))
            child.setProperty ("value", real, nullptr);
    }
}

//==============================================================================
PresetRecord Platform::currentPresetRecord() const
{
    const auto id = identity();
    PresetRecord record;
    const bool isDefault = id.kind == PresetKind::factory && id.name == "Default";
    record.name = isDefault ? juce::String ("My preset") : id.name;

    if (id.kind == PresetKind::user)
    {
        if (const auto stored = readPresetFile (presetFileFor (id.name)))
            record.meta = stored->meta;
    }
    else if (id.kind == PresetKind::factory && !isDefault)
    {
        if (const int row = factoryIndexOf (id.name); row > 0)
        {
            const auto& preset = factoryPresets()[static_cast<size_t> (row)];
            record.meta.category = preset.category;
            record.meta.tags = preset.tags;
            record.meta.description = preset.description;
        }
    }
    record.values = capturePresetValues (processor);
    return record;
}

int Platform::saveUserPreset (const juce::String& name, const PresetMeta& meta, bool overwrite)
{
    drainQueue();
    PresetRecord record;
    record.name = name;
    record.meta = meta;
    record.values = capturePresetValues (processor);

    juce::String savedName;
    const int code = saveUserPresetFile (record, overwrite, savedName);
    if (code == saved)
    {
        setIdentity ({savedName, PresetKind::user, currentSlot()}, true);
        reportStateChange();
    }
    else if (code == writeFailed)
    {
        failureLog::presetFile (presetFileFor (sanitisePresetName (name)), "could not be written");
    }
    else if (code == nameUnusable)
    {
        failureLog::unusableName();
    }
    return code;
}

int Platform::resaveUserPreset()
{
    const auto id = identity();
    if (id.kind != PresetKind::user)
        return 2;
    const auto stored = readPresetFile (presetFileFor (id.name));
    if (!stored.has_value())
        return 2;
    return saveUserPreset (id.name, stored->meta, true);
}

bool Platform::savePresetFile (const juce::File& target)
{
    drainQueue();
    auto file = target;
    if (!file.hasFileExtension (".solvark"))
        file = file.withFileExtension (".solvark");

    auto record = currentPresetRecord();
    record.name = file.getFileNameWithoutExtension();
    if (!writePresetFile (file, record))
    {
        failureLog::presetFile (file, "could not be written");
        return false;
    }

    if (isUserPresetFile (file))
    {
        setIdentity ({record.name, PresetKind::user, currentSlot()}, true);
        reportStateChange();
    }
    else
    {
        changeBroadcaster.sendChangeMessage();
    }
    return true;
}

bool Platform::renameUserPreset (const juce::String& oldName, const juce::String& newName)
{
    drainQueue();
    const auto finalName = renameUserPresetFile (oldName, newName);
    if (finalName.isEmpty())
    {
        failureLog::presetFile (presetFileFor (oldName), "could not be renamed");
        return false;
    }

    PresetIdentity id;
    {
        const juce::ScopedLock sl (lock);
        for (auto& slot : slots)
            if (slot.valid && slot.kind == PresetKind::user && slot.name == oldName)
                slot.name = finalName;
        if (currentIdentity.kind == PresetKind::user && currentIdentity.name == oldName)
            currentIdentity.name = finalName;
        id = currentIdentity;
    }
    setIdentity (id, true);
    reportStateChange();
    return true;
}

bool Platform::deleteUserPreset (const juce::String& name)
{
    drainQueue();
    if (!deleteUserPresetFile (name))
    {
        failureLog::presetFile (presetFileFor (name), "could not be moved to the trash or deleted");
        return false;
    }

    auto id = identity();
    if (id.kind == PresetKind::user && id.name == name)
        id.kind = PresetKind::file;
    setIdentity (id, true);
    reportStateChange();
    return true;
}

bool Platform::editPresetMeta (const juce::String& name, const PresetMeta& meta)
{
    const bool written = updatePresetMeta (name, meta);
    if (!written)
        failureLog::presetFile (presetFileFor (name), "could not be given its new information");
    changeBroadcaster.sendChangeMessage();
    return written;
}
} // namespace solvark
