#include "plugin/FactoryPresets.h"
#include "plugin/FailureLog.h"
#include "plugin/Platform.h"

namespace solvark
{
namespace
{
    double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }
} // namespace

bool Platform::isAudioActive() const
{
    if (processor.isNonRealtime() || audioInactive.load (std::memory_order_relaxed))
        return false;
    if (bypassValue != nullptr && bypassValue->load (std::memory_order_relaxed) >= 0.5f)
        return false;
    const double window = juce::jmax (4.0 * blockMs.load (std::memory_order_relaxed), 100.0);
    return nowMs() - lastBlockMs.load (std::memory_order_relaxed) < window;
}

void Platform::perform (std::function<void()> action, bool mayDefer)
{
    bool queued = false;
    {
        const juce::ScopedLock sl (lock);
        if (!queue.empty() || (mayDefer && isAudioActive()))
        {
            queue.push_back (std::move (action));
            queued = true;
        }
    }

    if (!queued)
    {
        action();
        return;
    }
    if (fadePending)
        return;

    if (isAudioActive())
    {
        fadeGeneration = ++fader.requested;
        fadePending = true;
        fadeRequestMs = nowMs();
        startTimer (2);
    }
    else
    {
        drainQueue();
    }
}

void Platform::drainQueue()
{
    {
        juce::ScopedLock sl (lock);
        while (!queue.empty())
        {
            auto action = std::move (queue.front());
            queue.pop_front();
            const juce::ScopedUnlock unlocked (lock);
            action();
        }
    }

    endFade();
}

void Platform::endFade()
{
    if (!fadePending)
        return;
    fader.applied = fadeGeneration;
    fadePending = false;
    startTimer (33);
}

void Platform::timerCallback()
{
    applyMidiValues();

    if (const int refused = refusedStateBytes.exchange (-1); refused >= 0)
        failureLog::refusedState ((std::size_t) refused);

    if (gestureCount.load() == 0 && !fadePending && undoManager.getNumActionsInCurrentTransaction() >= 256)
        undoManager.beginNewTransaction();

    if (!fadePending)
        return;

    const auto behind = static_cast<std::int32_t> (static_cast<std::uint32_t> (fader.muted.load()) -
                                                   static_cast<std::uint32_t> (fadeGeneration));
    const double timeoutMs = juce::jmax (3.0 * blockMs.load (std::memory_order_relaxed) + 5.0, 200.0);
    if (behind < 0 && isAudioActive() && nowMs() - fadeRequestMs <= timeoutMs)
        return;

    drainQueue();
}

void Platform::applyMidiValues()
{
    const bool wasApplying = applying;
    applying = true;
    midiLearn.applyPending();
    applying = wasApplying;
}

void Platform::onAudioBlock (const juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi,
                             bool bypassed) noexcept
{
    midiLearn.scanMidi (midi);
    audioInactive.store (bypassed, std::memory_order_relaxed);

    const double rate = processor.getSampleRate();
    blockMs.store (rate > 0.0 ? buffer.getNumSamples() * 1000.0 / rate : 0.0, std::memory_order_relaxed);
    lastBlockMs.store (nowMs(), std::memory_order_relaxed);

    if (!bypassed)
    {
        fader.snapshotRequested = fader.requested.load();
        fader.snapshotApplied = fader.applied.load();
        fader.snapshotValid = true;
        return;
    }

    // The fader does not run while the host bypasses us: release a waiting
    // change at once so the message thread need not time out.
    fader.snapshotValid = false;
    const int requested = fader.requested.load();
    if (requested == fader.applied.load() || requested == fader.accepted.load())
    {
        fader.gain = 1.0f;
    }
    else
    {
        fader.gain = 0.0f;
        fader.muted = requested;
    }
    fader.silentSamples = 0;
}

//==============================================================================
int Platform::getNumPrograms() const { return static_cast<int> (factoryPresets().size()); }

int Platform::getCurrentProgram() const { return factoryIndex.load(); }

juce::String Platform::getProgramName (int index) const
{
    const auto& table = factoryPresets();
    if (index < 0 || index >= static_cast<int> (table.size()))
        return {};
    const auto& row = table[static_cast<size_t> (index)];
    return index == 0 ? row.name : row.category + " - " + row.name;
}

void Platform::setCurrentProgram (int index)
{
    if (index < 0 || index >= getNumPrograms())
        return;
    pendingProgram = index;
    if (juce::MessageManager::existsAndIsCurrentThread())
        takePendingProgram();
    else
        triggerAsyncUpdate();
}

void Platform::handleAsyncUpdate() { takePendingProgram(); }

void Platform::takePendingProgram()
{
    const int program = pendingProgram.exchange (-1);
    if (program >= 0 && program != factoryIndex.load())
        loadFactory (program, false);
}

void Platform::setUiScale (float scale)
{
    storeUiScale (scale);
    reportStateChange();
}

void Platform::storeUiScale (float scale) { uiScale = scale > 0.0f ? juce::jlimit (0.75f, 2.0f, scale) : 0.0f; }

float Platform::getUiScale() const { return uiScale.load(); }
} // namespace solvark
