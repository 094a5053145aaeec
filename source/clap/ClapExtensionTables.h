#pragma once

#include "clap/ClapAbi.h"

namespace solvark::clap::tables
{
/** The plug-in object's function table (descriptor and data filled in per instance). */
abi::Plugin pluginTemplate() noexcept;

/** The plug-in side extension table for `id`, or null. */
const void* extension (const char* id) noexcept;
} // namespace solvark::clap::tables
