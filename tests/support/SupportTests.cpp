#include "support/AllocationCounter.h"
#include "support/IsolatedHome.h"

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
} // namespace
