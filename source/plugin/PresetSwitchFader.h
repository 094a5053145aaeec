#pragma once

#include <atomic>
#include <cstdint>

namespace solvark
{
/** Shared record of the preset-switch fade. The message thread bumps
    `requested` when a change wants a fade and sets `applied` once it has
    applied it; the audio thread reports silence through `muted` and gives up
    waiting through `accepted`. Only generation counters cross threads, so no
    lock is needed; the remaining fields belong to the audio thread. */
struct PresetSwitchFader
{
    static_assert (std::atomic<int>::is_always_lock_free, "the audio thread must never wait");

    std::atomic<int> requested{0};
    std::atomic<int> applied{0};
    std::atomic<int> muted{0};
    float gain = 1.0f;
    std::atomic<int> accepted{0};
    std::int64_t silentSamples = 0;
    int holdSamples = 0;
    int snapshotRequested = 0, snapshotApplied = 0;
    bool snapshotValid = false;
};

/** Audio thread, once at the end of every block: fades the output out while a
    change is pending, holds silence for latencySamples + holdMs once it has
    been applied, then fades back in. Allocates nothing and takes no lock. */
void presetSwitchFade (PresetSwitchFader& fader, float* const* channels, int numChannels, int numSamples,
                       double sampleRate, int latencySamples, double holdMs) noexcept;
} // namespace solvark
