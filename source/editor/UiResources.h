#pragma once

#include "kit/ResourceTable.h"

namespace solvark::ui
{
/** The UI resource table: panel images, the layout file and the maker's logo. */
const tavu::ResourceTable& uiTable();

/** A UI resource by its source file name; counts every search it makes. */
tavu::Resource findUiResource (const juce::String& fileName);

/** How many times findUiResource has walked the table in this process. */
int uiResourceSearchCount();
} // namespace solvark::ui
