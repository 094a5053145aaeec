#pragma once

#include <string>

namespace solvark::testing
{
/** Points HOME and the XDG folders at a fresh temporary directory for the
    life of the process, so no test touches the real user's files. Returns
    the directory. Safe to call more than once. */
const std::string& isolateHome();
} // namespace solvark::testing
