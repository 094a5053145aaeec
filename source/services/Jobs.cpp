#include "services/Jobs.h"

#include "services/Product.h"

#include <array>
#include <memory>
#include <mutex>

namespace tavu::online
{
std::atomic<int> instanceCount{0};

namespace
{
    std::mutex jobMutex;
    std::array<std::unique_ptr<Job>, 3> slots;
} // namespace

Job::Job (std::function<void()> taskToRun)
    : juce::Thread (juce::String (productName) + " online"), task (std::move (taskToRun))
{
    addListener (this);
}

Job::~Job()
{
    // Slots only delete ended threads; this covers a thread left at module unload.
    stopThread (6000);
    removeListener (this);
    task = nullptr;
}

void Job::exitSignalSent()
{
    const std::lock_guard<std::mutex> guard (streamMutex);
    if (stream != nullptr)
        stream->cancel();
}

Job::CancelOnStop::CancelOnStop (juce::WebInputStream& streamToCancel)
    : job (dynamic_cast<Job*> (juce::Thread::getCurrentThread()))
{
    if (job == nullptr)
        return;

    {
        const std::lock_guard<std::mutex> guard (job->streamMutex);
        job->stream = &streamToCancel;
    }

    // A stop signalled before the stream was known finds nothing to cancel.
    if (job->threadShouldExit())
        streamToCancel.cancel();
}

Job::CancelOnStop::~CancelOnStop()
{
    if (job == nullptr)
        return;

    const std::lock_guard<std::mutex> guard (job->streamMutex);
    job->stream = nullptr;
}

void Job::run()
{
    if (task)
        task();
}

bool runJob (int slot, std::function<void()> task)
{
    if (slot < 0 || slot >= (int) slots.size())
        return false;

    const std::lock_guard<std::mutex> guard (jobMutex);
    auto& current = slots[(size_t) slot];

    if (current != nullptr && current->isThreadRunning())
        return false;

    if (current != nullptr)
        current->stopThread (100);

    current = std::make_unique<Job> (std::move (task));
    return current->startThread();
}

bool isJobRunning (int slot)
{
    if (slot < 0 || slot >= (int) slots.size())
        return false;

    const std::lock_guard<std::mutex> guard (jobMutex);
    const auto& job = slots[(size_t) slot];
    return job != nullptr && job->isThreadRunning();
}

void shutdownOnlineWorkers() noexcept
{
    if (instanceCount.fetch_sub (1) != 1)
        return;

    try
    {
        const std::lock_guard<std::mutex> guard (jobMutex);
        for (auto& job : slots)
        {
            if (job != nullptr)
                job->stopThread (6000);
            job.reset();
        }
    }
    catch (...)
    {
    }
}
} // namespace tavu::online
