#pragma once

#include <sys/resource.h>

namespace solvark::bench
{
/** The process's CPU time so far (user and system, all threads), in seconds. */
inline double processCpuSeconds()
{
    rusage usage{};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

/** Times any thread of the process went to sleep and was woken again: a load-independent measure of
    how often the process wakes. */
inline double processWakeups()
{
    rusage usage{};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_nvcsw;
}
} // namespace solvark::bench
