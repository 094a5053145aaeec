#pragma once

#include <cstddef>

namespace solvark::testing
{
/** Counts heap allocations and frees made by the current thread while alive.
    The test binary replaces malloc, free and the global operator new and delete
    to do this; under a sanitizer, which owns the allocator, it uses the
    sanitizer's allocation hooks instead. */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    std::size_t allocations() const;
    std::size_t deallocations() const;
    /** The bytes the counted allocations asked for, freed or not. */
    std::size_t bytesAllocated() const;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

private:
    std::size_t startAllocations, startDeallocations, startBytes;
    bool wasCounting;
};
} // namespace solvark::testing
