#pragma once

#include <juce_core/juce_core.h>

namespace tavu
{
/** The parts of a generated resource table that a lookup by file name needs. */
struct ResourceTable
{
    const char* const* identifiers = nullptr;
    int count = 0;
    const char* (*getNamedResource) (const char*, int&) = nullptr;
    const char* (*getOriginalFilename) (const char*) = nullptr;
};

/** A file's bytes inside a table; data is null when the file is not there. */
struct Resource
{
    const char* data = nullptr;
    int size = 0;
};

/** Walks the table in order and returns the first file whose source name is exactly fileName. */
Resource findResource (const ResourceTable& table, const juce::String& fileName);

/** The font table of the seven Barlow faces. */
const ResourceTable& fontTable();
} // namespace tavu
