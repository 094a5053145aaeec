#include "editor/UiResources.h"

#include "BinaryData.h"

#include <atomic>

namespace solvark::ui
{
namespace
{
    std::atomic<int> searches{0};
}

const tavu::ResourceTable& uiTable()
{
    static const tavu::ResourceTable table{BinaryData::namedResourceList, BinaryData::namedResourceListSize,
                                           BinaryData::getNamedResource, BinaryData::getNamedResourceOriginalFilename};
    return table;
}

tavu::Resource findUiResource (const juce::String& fileName)
{
    ++searches;
    return tavu::findResource (uiTable(), fileName);
}

int uiResourceSearchCount() { return searches.load(); }
} // namespace solvark::ui
