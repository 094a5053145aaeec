#include "plugin/SolvarkProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

juce::AudioBuffer<float> makeNoise (int numSamples)
{
    juce::AudioBuffer<float> out (2, numSamples);
    juce::Random random (7);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            out.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * 0.5f);
    return out;
}

void setParameter (SolvarkProcessor& p, const char* id, float value)
{
    auto* param = p.parameters.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

/** One block of the whole processor road; args: oversampling choice, bypass mode
    (0 = processing, 1 = "bypass" parameter on, 2 = host bypass). */
void processorBlock (benchmark::State& state)
{
    SolvarkProcessor p;
    setParameter (p, "os", static_cast<float> (state.range (0)));
    setParameter (p, "bypass", state.range (1) == 1 ? 1.0f : 0.0f);
    p.setRateAndBufferSizeDetails (sampleRate, blockSize);
    p.prepareToPlay (sampleRate, blockSize);

    const auto source = makeNoise (blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        block.makeCopyOf (source, true);
        if (state.range (1) == 2)
            p.processBlockBypassed (block, midi);
        else
            p.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["realtime_x"] = benchmark::Counter (
        static_cast<double> (state.iterations()) * blockSize / sampleRate, benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (processorBlock)->ArgsProduct ({{0, 1, 2}, {0}})->ArgsProduct ({{1}, {1, 2}});

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
