// This file's functions stand in for the C library's: the library's inline wrappers must not exist here.
#undef _FORTIFY_SOURCE

#include "support/FileCalls.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>

struct stat;
struct stat64;
struct statx;

namespace solvark::testing
{
namespace
{
    thread_local FileCalls* recording = nullptr;

    void note (const char* function, const char* path)
    {
        if (recording != nullptr)
            recording->add (function, path);
    }

    void note (const char* function, int fd)
    {
        if (recording != nullptr)
            recording->add (function, ("descriptor " + std::to_string (fd)).c_str());
    }

    /** The next definition of a function after this program's: the C library's. Looked up without a lock of
        this program's (a function-local static's guard would be one): a first call on one thread must not
        wait for another thread that is loading a library and calls the same function meanwhile. */
    template <typename Function>
    Function next (std::atomic<void*>& found, const char* name)
    {
        auto* function = found.load (std::memory_order_acquire);
        if (function == nullptr)
        {
            function = dlsym (RTLD_NEXT, name);
            found.store (function, std::memory_order_release);
        }
        return reinterpret_cast<Function> (function);
    }

    /** The mode argument of an open that creates. */
    unsigned modeOf (int flags, va_list& rest)
    {
        return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg (rest, unsigned) : 0u;
    }
} // namespace

FileCalls::FileCalls() : outer (recording) { recording = this; }

FileCalls::~FileCalls() { recording = outer; }

void FileCalls::add (const char* function, const char* path)
{
    // Recording allocates; whatever the allocation calls is not the program's call.
    if (adding)
        return;
    adding = true;
    calls.push_back (std::string (function) + " " + (path != nullptr ? path : ""));
    adding = false;
}
} // namespace solvark::testing

// The C library names these functions as it names its structures, as its own headers do.
#pragma GCC diagnostic ignored "-Wshadow"

using solvark::testing::next;
using solvark::testing::note;

// Each stands in for the library's function of its name: records the call with what it names, then makes
// it. The last argument is the noexcept the C library declares the function with.
#define SOLVARK_STAND_IN(result, name, parameters, arguments, named, ...)                                              \
    result name parameters __VA_ARGS__                                                                                 \
    {                                                                                                                  \
        note (#name, named);                                                                                           \
        static std::atomic<void*> found{nullptr};                                                                      \
        const auto real = next<decltype (&name)> (found, #name);                                                       \
        return real arguments;                                                                                         \
    }

// Opening may pass a mode after the flags.
#define SOLVARK_OPEN_STAND_IN(name, parameters, arguments)                                                             \
    int name parameters                                                                                                \
    {                                                                                                                  \
        va_list rest;                                                                                                  \
        va_start (rest, flags);                                                                                        \
        const auto mode = solvark::testing::modeOf (flags, rest);                                                      \
        va_end (rest);                                                                                                 \
        note (#name, path);                                                                                            \
        static std::atomic<void*> found{nullptr};                                                                      \
        const auto real = next<decltype (&name)> (found, #name);                                                       \
        return real arguments;                                                                                         \
    }

extern "C"
{
    SOLVARK_OPEN_STAND_IN (open, (const char* path, int flags, ...), (path, flags, mode))
    SOLVARK_OPEN_STAND_IN (open64, (const char* path, int flags, ...), (path, flags, mode))
    SOLVARK_OPEN_STAND_IN (openat, (int dir, const char* path, int flags, ...), (dir, path, flags, mode))
    SOLVARK_OPEN_STAND_IN (openat64, (int dir, const char* path, int flags, ...), (dir, path, flags, mode))
    SOLVARK_STAND_IN (FILE*, fopen, (const char* path, const char* mode), (path, mode), path)
    SOLVARK_STAND_IN (FILE*, fopen64, (const char* path, const char* mode), (path, mode), path)
    SOLVARK_STAND_IN (DIR*, opendir, (const char* path), (path), path)
    SOLVARK_STAND_IN (int, stat, (const char* path, struct stat* info), (path, info), path, noexcept)
    SOLVARK_STAND_IN (int, stat64, (const char* path, struct stat64* info), (path, info), path, noexcept)
    SOLVARK_STAND_IN (int, lstat, (const char* path, struct stat* info), (path, info), path, noexcept)
    SOLVARK_STAND_IN (int, lstat64, (const char* path, struct stat64* info), (path, info), path, noexcept)
    SOLVARK_STAND_IN (int, fstatat, (int dir, const char* path, struct stat* info, int flags), (dir, path, info, flags),
                      path, noexcept)
    SOLVARK_STAND_IN (int, fstatat64, (int dir, const char* path, struct stat64* info, int flags),
                      (dir, path, info, flags), path, noexcept)
    SOLVARK_STAND_IN (int, statx, (int dir, const char* path, int flags, unsigned mask, struct statx* info),
                      (dir, path, flags, mask, info), path, noexcept)
    SOLVARK_STAND_IN (int, access, (const char* path, int mode), (path, mode), path, noexcept)
    SOLVARK_STAND_IN (int, faccessat, (int dir, const char* path, int mode, int flags), (dir, path, mode, flags), path,
                      noexcept)
    SOLVARK_STAND_IN (int, rename, (const char* from, const char* to), (from, to), to, noexcept)
    SOLVARK_STAND_IN (int, renameat2, (int fromDir, const char* from, int toDir, const char* to, unsigned flags),
                      (fromDir, from, toDir, to, flags), to, noexcept)
    SOLVARK_STAND_IN (int, link, (const char* from, const char* to), (from, to), to, noexcept)
    SOLVARK_STAND_IN (int, unlink, (const char* path), (path), path, noexcept)
    SOLVARK_STAND_IN (int, mkdir, (const char* path, unsigned mode), (path, mode), path, noexcept)
    SOLVARK_STAND_IN (int, rmdir, (const char* path), (path), path, noexcept)
    SOLVARK_STAND_IN (ssize_t, readlink, (const char* path, char* buffer, size_t size), (path, buffer, size), path,
                      noexcept)
    SOLVARK_STAND_IN (char*, realpath, (const char* path, char* resolved), (path, resolved), path, noexcept)
    SOLVARK_STAND_IN (int, flock, (int fd, int operation), (fd, operation), fd, noexcept)
    SOLVARK_STAND_IN (int, fsync, (int fd), (fd), fd)
    SOLVARK_STAND_IN (int, fdatasync, (int fd), (fd), fd)
}
