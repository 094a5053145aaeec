#pragma once

#include <atomic>
#include <functional>
#include <juce_core/juce_core.h>

namespace tavu::online
{
/** A background thread that runs one task and ends. */
class Job : public juce::Thread
{
public:
    explicit Job (std::function<void()> taskToRun);
    ~Job() override;

    void run() override;

private:
    std::function<void()> task;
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
