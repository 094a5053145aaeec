#pragma once

namespace solvark::clap
{
/** Runs `fn` for a C entry point: a C++ exception must not cross into the host's C code (it
    ends the host), so one that reaches here turns the call into a refusal, `fallback`. */
template <typename Result, typename Fn>
Result refusingExceptions (Result fallback, Fn&& fn) noexcept
{
    try
    {
        return fn();
    }
    catch (...)
    {
        return fallback;
    }
}
} // namespace solvark::clap
