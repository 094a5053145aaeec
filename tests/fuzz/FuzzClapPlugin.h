#pragma once

#include "clap/ClapAbi.h"

namespace solvark::fuzz
{
/** One SOLVARK instance through the CLAP entry, made on first use and destroyed when the run
    ends, in a host that offers no extensions and ignores every request. */
const clap::abi::Plugin& clapPlugin();
} // namespace solvark::fuzz
