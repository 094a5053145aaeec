#pragma once

#include "clap/ClapAbi.h"

namespace solvark::fuzz
{
/** A host that offers no extensions and ignores every request. */
inline const clap::abi::Host& silentClapHost()
{
    namespace abi = clap::abi;
    static const abi::Host host{abi::currentVersion,
                                nullptr,
                                "fuzz",
                                "Tavu DSP",
                                "",
                                "1",
                                [] (const abi::Host*, const char*) -> const void* { return nullptr; },
                                [] (const abi::Host*) {},
                                [] (const abi::Host*) {},
                                [] (const abi::Host*) {}};
    return host;
}

/** One SOLVARK instance through the CLAP entry, made on first use and destroyed when the run
    ends, in the silent host. */
const clap::abi::Plugin& clapPlugin();
} // namespace solvark::fuzz
