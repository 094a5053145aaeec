#pragma once

#include <cstddef>

namespace solvark::testing
{
/** While alive, every heap allocation of at least `fromBytes` that the current thread makes
    fails as when memory runs out: malloc gives null and operator new throws std::bad_alloc. Only the test
    binary's replaced allocator can refuse; under a sanitizer, which owns the allocator,
    available() is false and nothing is refused. */
class AllocationRefusal
{
public:
    explicit AllocationRefusal (std::size_t fromBytes = 0);
    ~AllocationRefusal();

    /** Refuses one allocation of at least `fromBytes` only, the one after `skipped` such others, as when
        memory runs out for a moment; sweeping `skipped` upwards until refusals() stays 0 fails each of a
        call's allocations of that size once. (The framework's arrays write through the null a small
        failed allocation gives; on Linux it is large allocations that fail.) */
    static AllocationRefusal onlyOne (std::size_t skipped, std::size_t fromBytes = 0);

    /** How many allocations this refusal has failed so far. */
    std::size_t refusals() const;

    static bool available();

    AllocationRefusal (const AllocationRefusal&) = delete;
    AllocationRefusal& operator= (const AllocationRefusal&) = delete;

private:
    AllocationRefusal (std::size_t fromBytes, std::size_t skipped, bool once);

    bool wasRefusing, wasOnce;
    std::size_t wasFrom, wasSkipped, startRefusals;
};
} // namespace solvark::testing
