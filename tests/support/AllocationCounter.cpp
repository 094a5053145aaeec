#include "support/AllocationCounter.h"

#include "support/AllocationRefusal.h"

#include <cerrno>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define SOLVARK_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SOLVARK_SANITIZER_ALLOCATOR 1
#endif

namespace
{
thread_local bool counting = false;
thread_local std::size_t allocationCount = 0;
thread_local std::size_t allocatedBytes = 0;
thread_local std::size_t deallocationCount = 0;
thread_local bool refusing = false;
thread_local std::size_t refusedFrom = 0;
thread_local bool refusingOnce = false;
thread_local std::size_t refusalsToSkip = 0;
thread_local std::size_t refusalCount = 0;

inline void noteAllocation (std::size_t bytes)
{
    if (counting)
    {
        ++allocationCount;
        allocatedBytes += bytes;
    }
}

inline void noteDeallocation (const volatile void* p)
{
    if (p != nullptr && counting)
        ++deallocationCount;
}
} // namespace

#ifdef SOLVARK_SANITIZER_ALLOCATOR

#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC's runtimes export the hook without shipping this header.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                          void (*) (const volatile void*));
#endif

namespace
{
/** A sanitizer owns malloc and operator new, and replacing them crashes it before
    main; its allocation hooks see every heap allocation, new and malloc alike. */
void installHooks()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks (
        [] (const volatile void*, std::size_t size) { noteAllocation (size); },
        [] (const volatile void* p) { noteDeallocation (p); });
    (void) installed;
}
} // namespace

constexpr bool canRefuse = false;

#else

namespace
{
void installHooks() {}

/** A refused allocation fails as the system's does when memory runs out. */
bool refused (std::size_t size)
{
    if (!refusing || size < refusedFrom)
        return false;
    if (refusingOnce)
    {
        if (refusalsToSkip > 0)
        {
            --refusalsToSkip;
            return false;
        }
        refusing = false;
    }
    errno = ENOMEM;
    ++refusalCount;
    return true;
}
} // namespace

constexpr bool canRefuse = true;

/** The test binary replaces malloc and friends, so both operator new and
    JUCE's HeapBlock (which calls std::malloc) are counted. glibc documents
    replacing these in the main program and exports its own under __libc_*. */
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

extern "C"
{
    void* malloc (std::size_t size)
    {
        noteAllocation (size);
        if (refused (size))
            return nullptr;
        return __libc_malloc (size);
    }

    void* calloc (std::size_t n, std::size_t size)
    {
        noteAllocation (n * size);
        if (refused (n * size))
            return nullptr;
        return __libc_calloc (n, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        noteAllocation (size);
        if (refused (size))
            return nullptr;
        return __libc_realloc (p, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        noteAllocation (size);
        if (refused (size))
            return nullptr;
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        noteAllocation (size);
        if (refused (size))
            return nullptr;
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** out, std::size_t alignment, std::size_t size)
    {
        if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
            return EINVAL;
        noteAllocation (size);
        if (refused (size))
            return ENOMEM;
        *out = __libc_memalign (alignment, size);
        return *out != nullptr || size == 0 ? 0 : ENOMEM;
    }

    void free (void* p)
    {
        noteDeallocation (p);
        __libc_free (p);
    }
}

namespace
{
void* allocateOrThrow (std::size_t size, std::size_t alignment)
{
    if (size == 0)
        size = 1;
    void* p = alignment > alignof (std::max_align_t) ? aligned_alloc (alignment, size) : malloc (size);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}
} // namespace

void* operator new (std::size_t size) { return allocateOrThrow (size, 0); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size, 0); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return malloc (size == 0 ? 1 : size); }
void* operator new (std::size_t size, std::align_val_t a)
{
    return allocateOrThrow (size, static_cast<std::size_t> (a));
}
void* operator new[] (std::size_t size, std::align_val_t a)
{
    return allocateOrThrow (size, static_cast<std::size_t> (a));
}
void operator delete (void* p) noexcept { free (p); }
void operator delete[] (void* p) noexcept { free (p); }
void operator delete (void* p, std::size_t) noexcept { free (p); }
void operator delete[] (void* p, std::size_t) noexcept { free (p); }
void operator delete (void* p, std::align_val_t) noexcept { free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { free (p); }

#endif

namespace solvark::testing
{
AllocationCounter::AllocationCounter()
    : startAllocations (allocationCount), startDeallocations (deallocationCount), startBytes (allocatedBytes),
      wasCounting (counting)
{
    installHooks();
    counting = true;
}

AllocationCounter::~AllocationCounter() { counting = wasCounting; }

std::size_t AllocationCounter::allocations() const { return allocationCount - startAllocations; }
std::size_t AllocationCounter::deallocations() const { return deallocationCount - startDeallocations; }
std::size_t AllocationCounter::bytesAllocated() const { return allocatedBytes - startBytes; }

// Beside the counter, as both live in the replaced allocator.
AllocationRefusal::AllocationRefusal (std::size_t fromBytes) : AllocationRefusal (fromBytes, 0, false) {}

AllocationRefusal::AllocationRefusal (std::size_t fromBytes, std::size_t skipped, bool once)
    : wasRefusing (refusing), wasOnce (refusingOnce), wasFrom (refusedFrom), wasSkipped (refusalsToSkip),
      startRefusals (refusalCount)
{
    refusing = canRefuse;
    refusedFrom = fromBytes;
    refusingOnce = once;
    refusalsToSkip = skipped;
}

AllocationRefusal AllocationRefusal::onlyOne (std::size_t skipped, std::size_t fromBytes)
{
    return AllocationRefusal (fromBytes, skipped, true);
}

AllocationRefusal::~AllocationRefusal()
{
    refusing = wasRefusing;
    refusedFrom = wasFrom;
    refusingOnce = wasOnce;
    refusalsToSkip = wasSkipped;
}

std::size_t AllocationRefusal::refusals() const { return refusalCount - startRefusals; }
bool AllocationRefusal::available() { return canRefuse; }
} // namespace solvark::testing
