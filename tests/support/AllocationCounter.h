#pragma once

#include <cstddef>

namespace solvark::testing
{
/** Counts heap allocations and frees made by the current thread while alive.
    The test binary replaces the global operator new and delete to do this. */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    std::size_t allocations() const;
    std::size_t deallocations() const;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

private:
    std::size_t startAllocations, startDeallocations;
    bool wasCounting;
};
} // namespace solvark::testing
