#pragma once

#include <atomic>
#include <functional>
#include <juce_core/juce_core.h>
#include <mutex>

namespace tavu::online
{
/** A background thread that runs one task and ends.

    Stopping a job cancels the network stream its task has open, so that a
    stop never has to kill a thread stuck in a slow connection. */
class Job : public juce::Thread, private juce::Thread::Listener
{
public:
    explicit Job (std::function<void()> taskToRun);
    ~Job() override;

    void run() override;

    /** While alive, a stop of the calling job thread cancels `stream`; on any
        other thread it does nothing. */
    class CancelOnStop
    {
    public:
        explicit CancelOnStop (juce::WebInputStream& stream);
        ~CancelOnStop();

        CancelOnStop (const CancelOnStop&) = delete;
        CancelOnStop& operator= (const CancelOnStop&) = delete;

    private:
        Job* job;
    };

private:
    void exitSignalSent() override;

    std::function<void()> task;
    std::mutex streamMutex;
    juce::WebInputStream* stream = nullptr;
};

/** Live plug-in instances of this module; the processor constructor increments
    it and shutdownOnlineWorkers decrements it. */
extern std::atomic<int> instanceCount;

/** Starts `task` on a new thread in job slot 0, 1 or 2. A slot whose thread is
    still running drops the task (no queue) and returns false; a finished
    thread in the slot is replaced. Call on the message thread. */
bool runJob (int slot, std::function<void()> task);

/** True while the slot's thread runs its task. */
bool isJobRunning (int slot);

/** Called by the processor destructor: when the last instance of the module
    goes, waits for (up to 6 s each, then ends) and deletes every job thread. */
void shutdownOnlineWorkers() noexcept;
} // namespace tavu::online
