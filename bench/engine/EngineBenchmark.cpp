#include "engine/CompressorEngine.h"
#include "engine/Voicing.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** Kick and snare bursts on a 120 bpm grid, with a little noise: several dB of reduction. */
juce::AudioBuffer<float> makeDrums (int numSamples)
{
    juce::AudioBuffer<float> out (2, numSamples);
    juce::Random random (99);
    const int beat = static_cast<int> (sampleRate * 0.25);
    for (int i = 0; i < numSamples; ++i)
    {
        const int inBeat = i % beat;
        const double t = inBeat / sampleRate;
        const bool kick = (i / beat) % 2 == 0;
        const double env = std::exp (-t * (kick ? 14.0 : 30.0));
        const double body = kick ? std::sin (2.0 * 3.141592653589793 * (50.0 + 60.0 * std::exp (-t * 40.0)) * t) : 0.0;
        const double noise = random.nextFloat() * 2.0 - 1.0;
        const auto v = static_cast<float> (0.8 * env * (kick ? 0.85 * body + 0.15 * noise : 0.7 * noise));
        out.setSample (0, i, v);
        out.setSample (1, i, v * 0.9f);
    }
    return out;
}

solvark::EngineParams drumParams (int oversampling, int offline)
{
    const auto v = solvark::computeVoicing ({2, 5.0f, 0.5f, false, 0}); // DRUMS, amount 5
    solvark::EngineParams p;
    solvark::applyVoicing (v, p);
    p.lookaheadAlways = true;
    p.oversampling = oversampling;
    p.offlineOversampling = offline;
    return p;
}

/** args: realtime oversampling, offline oversampling, non-realtime flag, external sidechain. */
void processEngine (benchmark::State& state)
{
    auto p = drumParams (static_cast<int> (state.range (0)), static_cast<int> (state.range (1)));
    const bool nonRealtime = state.range (2) != 0;
    p.externalSidechain = state.range (3) != 0;
    solvark::CompressorEngine engine;
    engine.prepare (sampleRate, blockSize, p, nonRealtime);

    const int seconds = 2;
    const auto source = makeDrums (static_cast<int> (sampleRate) * seconds);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::AudioBuffer<float> sidechain (2, blockSize);
    sidechain.copyFrom (0, 0, source, 0, 0, blockSize);
    sidechain.copyFrom (1, 0, source, 1, 0, blockSize);
    int position = 0;
    float reduction = 0.0f;
    for (auto _ : state)
    {
        block.copyFrom (0, 0, source, 0, position, blockSize);
        block.copyFrom (1, 0, source, 1, position, blockSize);
        engine.setParameters (p, nonRealtime);
        reduction = std::max (reduction, engine.process (block, 2, p.externalSidechain ? &sidechain : nullptr));
        benchmark::DoNotOptimize (block.getReadPointer (0));
        position = (position + blockSize) % (source.getNumSamples() - blockSize);
    }
    const double audioSeconds = static_cast<double> (state.iterations()) * blockSize / sampleRate;
    state.counters["audio_s"] = audioSeconds;
    state.counters["max_GR_dB"] = reduction;
    // Real-time factor (audio seconds per CPU second) and CPU seconds per audio second.
    state.counters["x_realtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    state.counters["cpu_per_audio_s"] =
        benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

BENCHMARK (processEngine)
    ->Name ("CompressorEngine/1x")
    ->Args ({0, 0, 0, 0})
    ->Unit (benchmark::kMicrosecond)
    ->MinTime (1.0);
BENCHMARK (processEngine)
    ->Name ("CompressorEngine/2x")
    ->Args ({1, 0, 0, 0})
    ->Unit (benchmark::kMicrosecond)
    ->MinTime (1.0);
BENCHMARK (processEngine)
    ->Name ("CompressorEngine/4x")
    ->Args ({2, 0, 0, 0})
    ->Unit (benchmark::kMicrosecond)
    ->MinTime (1.0);
BENCHMARK (processEngine)
    ->Name ("CompressorEngine/8x_offline")
    ->Args ({1, 3, 1, 0})
    ->Unit (benchmark::kMicrosecond)
    ->MinTime (1.0);

// The same at 2x with the detector on an external sidechain: no feedback loop through the stage.
BENCHMARK (processEngine)
    ->Name ("CompressorEngine/2x_external_sidechain")
    ->Args ({1, 0, 0, 1})
    ->Unit (benchmark::kMicrosecond)
    ->MinTime (1.0);

BENCHMARK_MAIN();
