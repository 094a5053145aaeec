#pragma once

#include "plugin/MidiLearn.h"
#include "plugin/PresetIdentity.h"
#include "plugin/PresetRecord.h"
#include "plugin/PresetSwitchFader.h"

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <juce_audio_processors/juce_audio_processors.h>
#include <optional>
#include <vector>

namespace solvark
{
/** Sits between the host, the editor and the parameter tree of one processor:
    preset identity, A/B slots, undo steps, host programs, the plug-in state
    and the deferred action queue with its preset-switch fade.

    Threads: everything runs on the message thread except `onAudioBlock` (the
    audio thread, lock-free), the program calls, `setUiScale`, the identity
    reads and the state calls, which any thread may make. `lock` guards the
    identity, the slots, the restored state and the queue; it is never held
    while parameters change or a queued action runs, and the audio thread
    never takes it. */
class Platform : public juce::AudioProcessorListener, public juce::Timer, public juce::AsyncUpdater
{
public:
    /** A preset to apply: parameter identifier to real value. */
    struct Target
    {
        juce::NamedValueSet values;
        juce::String name;
        PresetKind kind = PresetKind::factory;
    };

    /** One A/B memory. */
    struct Slot
    {
        bool valid = false;
        juce::NamedValueSet values;
        juce::String name;
        PresetKind kind = PresetKind::factory;
    };

    /** The identity change recorded in a preset or slot transaction, so that
        undo and redo bring the top bar back with the values. */
    class IdentityAction : public juce::UndoableAction
    {
    public:
        IdentityAction (Platform& owner, PresetIdentity beforeChange, PresetIdentity afterChange);
        bool perform() override;
        bool undo() override;
        int getSizeInUnits() override { return 1; }

    private:
        Platform& platform;
        PresetIdentity before, after;
    };

    Platform (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters,
              juce::UndoManager& undoManager);
    ~Platform() override;

    // Identity (any thread)
    PresetIdentity identity() const;
    juce::String currentName() const;
    PresetKind currentKind() const;
    int currentSlot() const;
    void setIdentity (const PresetIdentity& id, bool notifyHost);
    juce::String copySlotLabel() const;

    // Undo, slots and presets (message thread)
    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    void selectSlot (int slot);
    void copySlotToOther();
    void step (int direction);
    bool loadFactory (int index, bool addRecent);
    bool loadFactoryByName (const juce::String& name);
    bool loadInitPreset();
    bool loadPresetFile (const juce::File& file);
    bool loadUserPreset (const juce::String& name);

    // User presets (message thread)
    PresetRecord currentPresetRecord() const;
    int saveUserPreset (const juce::String& name, const PresetMeta& meta, bool overwrite);
    int resaveUserPreset();
    bool savePresetFile (const juce::File& file);
    bool renameUserPreset (const juce::String& oldName, const juce::String& newName);
    bool deleteUserPreset (const juce::String& name);
    bool editPresetMeta (const juce::String& name, const PresetMeta& meta);

    // Deferred actions (message thread)
    void perform (std::function<void()> action, bool mayDefer);
    void drainQueue();
    bool isAudioActive() const;

    /** Audio thread, first thing in every block: MIDI-learn capture, block
        timing and the fader's snapshot. */
    void onAudioBlock (const juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, bool bypassed) noexcept;

    // Host programs (any thread)
    int getNumPrograms() const;
    int getCurrentProgram() const;
    void setCurrentProgram (int index);
    juce::String getProgramName (int index) const;

    // Editor scale (any thread); 0 = never set. A change made on the message thread is told to the host.
    void setUiScale (float scale);
    float getUiScale() const;

    // Plug-in state (any thread)
    void getState (juce::MemoryBlock& destData);
    void setState (const void* data, int sizeInBytes);

    /** Whether bytes are a state setState() restores (anything else leaves it as it was). */
    static bool isState (const void* data, int sizeInBytes);

    juce::ChangeBroadcaster changeBroadcaster;

private:
    /** What the state holds besides the parameter values. */
    struct SavedExtras
    {
        juce::String name;
        PresetKind kind = PresetKind::factory;
        float uiScale = 0.0f;
        std::vector<MidiMapping> mappings;

        bool operator== (const SavedExtras& other) const;
    };

    /** Hears the MIDI-learn map's change messages. */
    struct MappingListener : juce::ChangeListener
    {
        explicit MappingListener (Platform& p) : platform (p) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override;
        Platform& platform;
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override;
    void timerCallback() override;
    void handleAsyncUpdate() override;

    void newUndoTransaction();
    void applyTarget (const juce::NamedValueSet& values, const PresetIdentity& newIdentity,
                      const juce::String& transactionName);
    void load (const Target& target);
    void applyPresetTarget (const Target& target);
    std::optional<Target> findStep (int direction) const;
    Slot snapshotSlot() const;
    void applySlot (int slot);
    void undoOrRedo (bool isUndo);
    void syncTreeToParameters();
    void applyMidiValues();
    void takePendingProgram();
    /** Marks the fading change as applied so the audio fades back in. */
    void endFade();
    void storeFactoryIndex (const PresetIdentity& id, bool notifyHost);
    void storeUiScale (float scale);

    SavedExtras savedExtras() const;
    /** Message thread: when what the state holds besides the parameter values differs from what the
        host last heard of, tells it (a non-parameter state change: its "modified" mark), unless the
        parameter changes of the same step told it already. Elsewhere nothing: a host that loads a
        state, or any thread but the message thread, is never answered with a change. */
    void reportStateChange (bool parametersTold = false);
    /** The host's own load: what it now holds counts as told. */
    void rememberReportedState();
    /** Logs a state that setState did not load; off the message thread, at the timer's next tick. */
    void logRefusedState (int sizeInBytes);

    juce::AudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    juce::UndoManager& undoManager;
    const juce::Identifier stateType;

public:
    MidiLearn midiLearn;
    PresetSwitchFader fader;

private:
    juce::CriticalSection lock;
    PresetIdentity currentIdentity{"Default", PresetKind::factory, 0};
    std::array<Slot, 2> slots;
    juce::ValueTree restoredState;
    std::deque<std::function<void()>> queue;

    std::atomic<int> factoryIndex{0};
    std::atomic<int> pendingProgram{-1};
    std::atomic<float> uiScale{0.0f};
    bool applying = false;
    std::atomic<int> gestureCount{0};

    SavedExtras reportedExtras; // guarded by `lock`
    /** Parameter changes announced on the message thread, to see whether a step moved any. */
    std::atomic<unsigned> parameterNotices{0};
    MappingListener mappingListener{*this};

    // Fade of the message thread
    bool fadePending = false;
    int fadeGeneration = 0;
    double fadeRequestMs = 0.0;

    // Block timing, written by the audio thread
    std::atomic<double> lastBlockMs{-1.0e12};
    std::atomic<double> blockMs{0.0};
    std::atomic<bool> audioInactive{false};

    std::atomic<float>* bypassValue = nullptr;

    /** The size of a refused state the timer is still to log, or -1. */
    std::atomic<int> refusedStateBytes{-1};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Platform)
};
} // namespace solvark
