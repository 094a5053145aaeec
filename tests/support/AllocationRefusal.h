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

    static bool available();

    AllocationRefusal (const AllocationRefusal&) = delete;
    AllocationRefusal& operator= (const AllocationRefusal&) = delete;

private:
    bool wasRefusing;
    std::size_t wasFrom;
};
} // namespace solvark::testing
