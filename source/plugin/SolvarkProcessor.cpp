#include "plugin/SolvarkProcessor.h"

#include "plugin/Parameters.h"
#include "plugin/Vst3HostName.h"
#include "services/Diagnostics.h"
#include "services/Jobs.h"

#include <cmath>

namespace
{
constexpr int dryRingChannels = 2;
constexpr int minimumDryRingLength = 16384;

/** Room for a whole block plus the largest engine latency, so the bypass
    cross-fade still reads the previous block's samples at large block sizes. */
int dryRingLengthFor (int maximumBlockSize) { return juce::jmax (minimumDryRingLength, maximumBlockSize + 4096); }

std::atomic<SolvarkProcessor::EditorPreparation> editorPreparation{nullptr};

/** Numbers the instances of the module in the log, so that lines of several instances can be told apart. */
std::atomic<int> instancesStarted{0};

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }
} // namespace

void SolvarkProcessor::setEditorPreparation (EditorPreparation prepare) noexcept { editorPreparation = prepare; }

void SolvarkProcessor::prepareEditor()
{
    if (const auto prepare = editorPreparation.load())
        editorResources = prepare (platform.getUiScale());
}

void SolvarkProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    platform.setState (data, sizeInBytes);
    prepareEditor();
}

SolvarkProcessor::SolvarkProcessor (const juce::String& host)
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                          .withInput ("Sidechain", juce::AudioChannelSet::stereo(), false)),
      parameters (*this, &undoManager, "SOLVARK", solvark::createParameterLayout()),
      platform (*this, parameters, undoManager),
      // The base has the wrapper type by now: the wrappers set it before they construct us.
      instanceLog (tavu::formatName (*this), ++instancesStarted)
{
    ++tavu::online::instanceCount;

    modeValue = parameters.getRawParameterValue ("mode");
    amountValue = parameters.getRawParameterValue ("amount");
    snapValue = parameters.getRawParameterValue ("snap");
    mixValue = parameters.getRawParameterValue ("mix");
    outputValue = parameters.getRawParameterValue ("output");
    hotValue = parameters.getRawParameterValue ("hot");
    deltaValue = parameters.getRawParameterValue ("delta");
    bypassValue = parameters.getRawParameterValue ("bypass");
    scHpfValue = parameters.getRawParameterValue ("scHpf");
    scExtValue = parameters.getRawParameterValue ("scExt");
    osValue = parameters.getRawParameterValue ("os");
    osOfflineValue = parameters.getRawParameterValue ("osOffline");
    bypassParameter = parameters.getParameter ("bypass");

    updateVoicing (0, true);
    startTimer (33);
    prepareEditor();
    solvark::DisplayConnection::watchOpened();

    if (wrapperType != wrapperType_VST3)
        hostNamed (host);
}

void SolvarkProcessor::setIHostApplication (Steinberg::FUnknown* hostContext)
{
    if (hostName.isNotEmpty())
        return;
    try
    {
        hostNamed (solvark::vst3HostName (hostContext));
    }
    catch (...) // out of memory: the wrapper takes no exception, and a later connection may name it
    {
    }
}

juce::String SolvarkProcessor::getHostName() const { return hostName.isNotEmpty() ? hostName : tavu::hostName ({}); }

void SolvarkProcessor::hostNamed (const juce::String& reported)
{
    if (hostName.isNotEmpty())
        return;
    try
    {
        hostName = tavu::hostName (reported);
    }
    catch (...) // as in InstanceLog::started, a name is not worth an instance
    {
        return;
    }
    instanceLog.started (hostName);
}

SolvarkProcessor::~SolvarkProcessor()
{
    stopTimer();
    tavu::online::shutdownOnlineWorkers();
}

bool SolvarkProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto out = layouts.getMainOutputChannelSet();
    const auto in = layouts.getMainInputChannelSet();

    if (out != mono && out != stereo)
        return false;
    if (in != out && !(in == mono && out == stereo))
        return false;
    if (layouts.inputBuses.size() > 1)
    {
        const auto sidechain = layouts.getChannelSet (true, 1);
        if (!sidechain.isDisabled() && sidechain != mono && sidechain != stereo)
            return false;
    }
    return true;
}

void SolvarkProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    int latency = 0;
    {
        // Ardour answers a latency change by re-activating us from the thread that reported
        // it, while its audio thread goes on processing: the wrappers process under the
        // callback lock, so preparing waits for the block in flight instead of reallocating
        // under it. The host hears of the new latency after the lock is released.
        const juce::ScopedLock processing (getCallbackLock());
        try
        {
            latency = prepareLocked (sampleRate, maximumExpectedSamplesPerBlock);
        }
        catch (...)
        {
            // Out of memory: the engine is left without buffers (see CompressorEngine::prepare), and
            // with no dry ring blocks pass untouched until a prepare succeeds.
            dryRing = {};
            sidechainCopy = {};
            throw;
        }
    }
    if (latency != getLatencySamples())
        reportLatency (latency);
    instanceLog.prepared (sampleRate, maximumExpectedSamplesPerBlock, latency, nowMs());
}

double SolvarkProcessor::supportedSampleRate (double rate) noexcept
{
    if (std::isnan (rate))
        return 48000.0;
    return juce::jlimit (minimumSampleRate, maximumSampleRate, rate);
}

int SolvarkProcessor::prepareLocked (double requestedRate, int requestedBlockSize)
{
    // The format boundaries refuse what the engine cannot run; a caller that gets past them still
    // gets sizes the engine's int arithmetic and memory can hold.
    const double sampleRate = supportedSampleRate (requestedRate);
    const int maximumExpectedSamplesPerBlock = juce::jlimit (1, maximumBlockSize, requestedBlockSize);
    rampLength = juce::jmax (1, juce::roundToInt (sampleRate * 0.03));
    updateVoicing (0, true);

    const auto params = fillEngineParams();
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock, params, isNonRealtime());
    engine.setParameters (params, isNonRealtime());
    pendingLatency = -1;

    outputGain.reset (sampleRate, 0.02);
    outputGain.setCurrentAndTargetValue (outputGainTarget());
    bypassFade.reset (sampleRate, 0.02);
    bypassFade.setCurrentAndTargetValue (bypassFadeTarget());

    const int ringLength = dryRingLengthFor (maximumExpectedSamplesPerBlock);
    if (dryRing.getNumChannels() != dryRingChannels || dryRing.getNumSamples() != ringLength)
        dryRing.setSize (dryRingChannels, ringLength);
    if (!dryRing.hasBeenCleared())
        dryRing.clear();
    dryRingWritePos = 0;
    sidechainCopy.setSize (2, juce::jmax (1, maximumExpectedSamplesPerBlock));

    gainReductionDb = 0.0f;
    return engine.getLatencySamples();
}

void SolvarkProcessor::reset()
{
    // A host that stops processing from another thread while a block runs finds the lock
    // taken: the block in flight keeps its state, and the next prepare clears it anyway.
    const juce::ScopedTryLock processing (getCallbackLock());
    if (!processing.isLocked() || dryRing.getNumSamples() == 0)
        return;

    updateVoicing (0, true);
    engine.setParameters (fillEngineParams(), isNonRealtime());
    engine.reset();

    outputGain.setCurrentAndTargetValue (outputGainTarget());
    bypassFade.setCurrentAndTargetValue (bypassFadeTarget());
    dryRing.clear();
    dryRingWritePos = 0;
    sidechainCopy.clear();

    gainReductionDb = 0.0f;
    inputLevelDb = -100.0f;
}

void SolvarkProcessor::timerCallback()
{
    // The latency of the settings reaches the host at the next tick, even while the host runs no
    // blocks (a stopped transport); before preparation only a block's figure can be known.
    const int posted = pendingLatency.exchange (-1);
    solvark::EngineParams settings;
    applyLatencySettings (settings);
    const int expected = engine.latencyFor (settings);
    const int latency = expected >= 0 ? expected : posted;
    if (latency >= 0 && latency != getLatencySamples())
    {
        reportLatency (latency);
        instanceLog.latencyChanged (latency, nowMs());
    }
    instanceLog.flush (nowMs());
}

void SolvarkProcessor::reportLatency (int samples)
{
    reportedLatency.store (samples, std::memory_order_relaxed);
    setLatencySamples (samples); // tells the host with the latency-changed flag
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new SolvarkProcessor(); }
