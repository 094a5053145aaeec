#pragma once

#include "engine/CompressorEngine.h"
#include "engine/Voicing.h"
#include "plugin/DisplayConnection.h"
#include "plugin/InstanceLog.h"
#include "plugin/ParamRamp.h"
#include "plugin/Platform.h"

#include <array>
#include <atomic>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

/** The plug-in's audio processor, one per instance. It owns the parameter
    tree, the undo history, the engine, the Platform, the dry ring used for
    bypass, the smoothers and the meter values.

    Threads: the host's audio thread runs processBlock and
    processBlockBypassed, takes no lock and allocates nothing; it hands
    latency changes to the message thread through `pendingLatency`, and
    publishes the meters as atomics. The 33 ms timer reports the latency of
    the current settings (or, before preparation, what a block posted). prepareToPlay
    and reset take the callback lock that the format wrappers hold around a
    block, so a host that re-activates us from another thread mid-block
    (Ardour answering a latency change) never reallocates under the audio
    thread. */
class SolvarkProcessor : public juce::AudioProcessor, public juce::VST3ClientExtensions, private juce::Timer
{
public:
    /** `host`: the name and version of the host as the plug-in format reported them when it created
        the instance (the CLAP adapter does). The VST3 module learns its host's name only when the
        host connects the component with its controller (setIHostApplication): there the log's start
        line waits for that. */
    explicit SolvarkProcessor (const juce::String& host = {});
    ~SolvarkProcessor() override;

    VST3ClientExtensions* getVST3ClientExtensions() override { return this; }
    /** The host context the VST3 module's controller was initialised with, handed over as the host
        connects controller and component: the first call names the host. Message thread. */
    void setIHostApplication (Steinberg::FUnknown* hostContext) override;

    /** The host as the log's start line names it (see tavu::hostName); before a VST3 host is named,
        the framework's guess. Message thread. */
    juce::String getHostName() const;

    const juce::String getName() const override { return "SOLVARK"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    /** Clears the audio state after a transport jump without re-preparing; keeps the parameters,
        the Platform and the latency. Allocates nothing: hosts may call it on the audio thread.
        Does nothing while another thread holds the callback lock (a block in flight). */
    void reset() override;
    void memoryWarningReceived() override {}

    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    bool supportsMPE() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParameter; }

    juce::AudioProcessorEditor* createEditor() override;
    /** Only while an X display can show one: hosts then offer no editor rather than a broken one. */
    bool hasEditor() const override { return solvark::DisplayConnection::mayShowEditor(); }

    /** What a processor has the editor library get ready when it is created and when a state brings
        another UI size: the editor's fonts and images, loaded on a job of their own. The plug-in library
        cannot name the editor, so the editor's part of the plug-in binary sets this when the module
        loads; programs without it leave it unset. The result is kept while the processor lives. */
    using EditorPreparation = std::shared_ptr<void> (*) (float uiScale);
    static void setEditorPreparation (EditorPreparation prepare) noexcept;

    int getNumPrograms() override { return platform.getNumPrograms(); }
    int getCurrentProgram() override { return platform.getCurrentProgram(); }
    void setCurrentProgram (int index) override { platform.setCurrentProgram (index); }
    const juce::String getProgramName (int index) override { return platform.getProgramName (index); }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override { platform.getState (destData); }
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** The sample rates the product runs at, both included. Above the top one the look-ahead and
        the oversampler latency no longer fit the engine's delay lines; below the bottom one nothing
        has been verified. Both format boundaries refuse other rates (the VST3 module's setup check
        holds the same figures as literals), and prepareToPlay runs the nearest one. */
    static constexpr double minimumSampleRate = 8000.0;
    static constexpr double maximumSampleRate = 768000.0;
    /** The largest block prepareToPlay prepares for; larger blocks are processed in pieces. */
    static constexpr int maximumBlockSize = 1 << 20;
    /** The rate the engine is prepared for when a host asks for `rate`: the nearest supported one. */
    static double supportedSampleRate (double rate) noexcept;

    /** Ramp length in samples (30 ms at the prepared rate). */
    int getRampLength() const { return rampLength; }
    /** The voicing of the last block, with its six ramped values. */
    const solvark::VoicingResult& currentVoicing() const { return voicing; }

    juce::UndoManager undoManager{1, 100};
    juce::AudioProcessorValueTreeState parameters;

private:
    void timerCallback() override;
    void reportLatency (int samples);
    /** prepareToPlay's work under the callback lock; returns the engine's latency. */
    int prepareLocked (double requestedRate, int requestedBlockSize);

    /** The main channels the processor works on: at most two. */
    int processedChannels (const juce::AudioBuffer<float>& buffer) const noexcept;
    /** One block of at most the prepared size when the sidechain shares an output channel. */
    void processAudio (juce::AudioBuffer<float>& buffer, int numChannels, int sidechainFirst, int sidechainChannels);
    bool keepSidechain (const juce::AudioBuffer<float>& buffer, int numChannels, int first,
                        int sidechainChannels) noexcept;
    void prepareChannels (juce::AudioBuffer<float>& buffer) const;
    void writeDryRing (juce::AudioBuffer<float>& buffer, int numChannels, bool bypassed) noexcept;
    void updateVoicing (int numSamples, bool force) noexcept;
    solvark::EngineParams fillEngineParams() const noexcept;
    /** The settings the latency depends on (oversampling, offline 4x, look-ahead); any thread. */
    void applyLatencySettings (solvark::EngineParams& params) const noexcept;
    float outputGainTarget() const noexcept;
    float bypassFadeTarget() const noexcept;
    /** The engine's latency, as far back as the dry ring reaches; only for a prepared ring. */
    int dryRingDelay() const noexcept;
    void applyOutputGain (juce::AudioBuffer<float>& buffer, int numChannels) noexcept;
    void applyBypassFade (juce::AudioBuffer<float>& buffer, int numChannels, int blockStart) noexcept;

    std::array<solvark::ParamRamp, 6> ramps{};
    solvark::VoicingResult voicing;
    solvark::CompressorEngine engine;

    std::atomic<float>* modeValue = nullptr;
    std::atomic<float>* amountValue = nullptr;
    std::atomic<float>* snapValue = nullptr;
    std::atomic<float>* mixValue = nullptr;
    std::atomic<float>* outputValue = nullptr;
    std::atomic<float>* hotValue = nullptr;
    std::atomic<float>* deltaValue = nullptr;
    std::atomic<float>* bypassValue = nullptr;
    std::atomic<float>* scHpfValue = nullptr;
    std::atomic<float>* scExtValue = nullptr;
    std::atomic<float>* osValue = nullptr;
    std::atomic<float>* osOfflineValue = nullptr;
    juce::RangedAudioParameter* bypassParameter = nullptr;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> outputGain{1.0f};
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> bypassFade{0.0f};
    juce::AudioBuffer<float> dryRing;
    int dryRingWritePos = 0;
    juce::AudioBuffer<float> sidechainCopy;
    int rampLength = 1440;
    /** The latency last reported to the host, for the audio thread's check:
        the framework's own figure is a plain int the message thread writes. */
    std::atomic<int> reportedLatency{0};

public:
    std::atomic<int> pendingLatency{-1};
    std::atomic<float> gainReductionDb{0.0f};
    std::atomic<float> inputLevelDb{-100.0f};

    solvark::Platform platform;

private:
    /** Asks the editor library, if there is one, to get ready for the stored UI size. */
    void prepareEditor();

    /** Names the host, the first time only, and writes the start line. */
    void hostNamed (const juce::String& reported);

    std::shared_ptr<void> editorResources;
    solvark::InstanceLog instanceLog;
    juce::String hostName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SolvarkProcessor)
};
