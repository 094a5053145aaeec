#pragma once

#include "clap/ClapAbi.h"

#include <atomic>
#include <juce_audio_processors/juce_audio_processors.h>

namespace solvark::testing
{
/** A small processor for adapter tests: a gain with a sidechain mix, a choice, a
    switch, an integer, a bypass, a latency parameter (handed to the host from a
    timer, as a real processor does) and a parameter that MIDI CC 7 moves from the
    audio thread. It records what it was given so tests can check it. */
class TestProcessor final : public juce::AudioProcessor, private juce::Timer
{
public:
    TestProcessor();
    ~TestProcessor() override;

    static inline std::atomic<TestProcessor*> last{nullptr};

    const juce::String getName() const override { return "Test"; }
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override { ++releases; }
    using AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void reset() override { ++resets; }

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    double getTailLengthSeconds() const override { return 0.5; }
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypass; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock&) override;
    void setStateInformation (const void*, int) override;

    juce::AudioParameterFloat* gain = nullptr;
    juce::AudioParameterChoice* mode = nullptr;
    juce::AudioParameterBool* enabled = nullptr;
    juce::AudioParameterInt* steps = nullptr;
    juce::AudioParameterInt* latency = nullptr;
    juce::AudioParameterBool* bypass = nullptr;
    juce::AudioParameterFloat* learned = nullptr;

    std::atomic<double> preparedRate{0.0};
    std::atomic<int> preparedBlock{0}, largestBlock{0}, releases{0}, resets{0}, ccCount{0}, lastCcNumber{-1},
        lastCcValue{-1}, midiSamplePosition{-1};
    std::atomic<bool> sawNonRealtime{false}, sawSidechain{false}, sawPlaying{false};
    std::atomic<double> lastBpm{0.0}, lastPpq{-1.0};

    /** Preparing, processing, saving and loading throw while set, as a processor's code may. */
    std::atomic<bool> throwing{false};

private:
    std::atomic<int> pendingLatency{-1};
    void throwIfAsked() const;
    void timerCallback() override;
};

/** A CLAP module in this process whose one plug-in is a TestProcessor. */
const clap::abi::PluginEntry& testModuleEntry();
inline constexpr const char* testPluginId = "com.tavudsp.adaptertest";
/** The sample rates the test plug-in's definition says it runs at. */
inline constexpr double testMinRate = 8000.0, testMaxRate = 768000.0;
} // namespace solvark::testing
