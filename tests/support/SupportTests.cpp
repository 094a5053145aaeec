#include "support/AllocationCounter.h"
#include "support/AllocationRefusal.h"
#include "support/IsolatedHome.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Keeps the compiler from eliding an allocation whose memory is never used.
void* volatile escape = nullptr;

TEST (TestSupport, HomeAndUserFoldersAreTemporary)
{
    const auto& home = solvark::testing::isolateHome();
    EXPECT_EQ (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName(), juce::String (home));
    EXPECT_TRUE (
        juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).isAChildOf (juce::File (home)));
}

TEST (TestSupport, AllocationCounterSeesNewAndMalloc)
{
    solvark::testing::AllocationCounter counter;
    auto a = std::make_unique<int> (3);
    escape = a.get();
    juce::HeapBlock<float> block (64);
    escape = block.get();
    std::vector<int> none;
    EXPECT_EQ (counter.allocations(), 2u);
}

TEST (TestSupport, AllocationCounterIgnoresOtherThreads)
{
    solvark::testing::AllocationCounter counter;
    std::thread t ([] { auto p = std::make_unique<double> (1.0); });
    const auto before = counter.allocations(); // std::thread allocates its state here
    t.join();
    EXPECT_EQ (counter.allocations(), before);
}
TEST (TestSupport, AllocationRefusalFailsThisThreadsAllocationsOnly)
{
    using solvark::testing::AllocationRefusal;
    if (!AllocationRefusal::available())
        GTEST_SKIP() << "a sanitizer owns the allocator";
    // The other thread allocates while this one refuses (creating a thread allocates too).
    std::atomic<int> step{0};
    bool otherThreadAllocated = false;
    std::thread other (
        [&]
        {
            while (step.load() == 0)
                std::this_thread::yield();
            otherThreadAllocated = std::make_unique<int> (2) != nullptr;
            step = 2;
        });
    bool threw = false;
    void* fromMalloc = nullptr;
    {
        const AllocationRefusal refusal;
        fromMalloc = std::malloc (16);
        try
        {
            escape = new int (1);
        }
        catch (const std::bad_alloc&)
        {
            threw = true;
        }
        step = 1;
        while (step.load() != 2)
            std::this_thread::yield();
    }
    other.join();
    EXPECT_EQ (fromMalloc, nullptr);
    std::free (fromMalloc);
    EXPECT_TRUE (threw);
    EXPECT_TRUE (otherThreadAllocated);
    auto after = std::make_unique<int> (3);
    EXPECT_NE (after, nullptr);
}
} // namespace
