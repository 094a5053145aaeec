#pragma once

#include <array>
#include <atomic>
#include <juce_audio_processors/juce_audio_processors.h>
#include <vector>

namespace solvark
{
struct MidiMapping
{
    int cc = 0;
    juce::String paramId;
};

/** Maps MIDI controllers 0 to 119 (any channel) to parameters by index.
    The audio thread only stores atomics in scanMidi; the message thread
    applies the captured values, edits the map and sends change messages.
    A learn completed on the audio thread is announced by the next
    applyPending. */
class MidiLearn : public juce::ChangeBroadcaster
{
public:
    static constexpr int numControllers = 128;
    static constexpr int firstModeController = 120;

    explicit MidiLearn (juce::AudioProcessor& processorToUse);

    juce::String paramIdAt (int index) const;
    int indexOfParamId (const juce::String& paramId) const;

    void learn (const juce::String& paramId);
    void cancelLearn();
    juce::String learnTargetId() const;
    void forget (const juce::String& paramId);
    void clearAll();
    int ccFor (const juce::String& paramId) const;
    std::vector<MidiMapping> mappings() const;

    /** Message thread: moves parameters to the controller values captured
        since the last call. Returns the number of parameters changed. */
    int applyPending();

    juce::ValueTree toValueTree() const;
    void fromValueTree (const juce::ValueTree& tree);

    /** Audio thread: no lock, no allocation, no message. */
    void scanMidi (const juce::MidiBuffer& midi) noexcept;

private:
    void unbindIndex (int paramIndex) noexcept;
    int lowestSlotOf (int paramIndex) const;

    static_assert (std::atomic<int>::is_always_lock_free && std::atomic<float>::is_always_lock_free &&
                       std::atomic<bool>::is_always_lock_free,
                   "scanMidi must never wait");

    juce::AudioProcessor& processor;
    std::array<std::atomic<int>, numControllers> ccToParam;
    std::array<std::atomic<float>, numControllers> ccValue;
    std::array<std::atomic<bool>, numControllers> ccPending;
    std::atomic<int> learnTarget{-1};
    std::atomic<bool> mappingChanged{false};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiLearn)
};
} // namespace solvark
