#include "kit/ResourceTable.h"

#include "FontData.h"

namespace tavu
{
Resource findResource (const ResourceTable& table, const juce::String& fileName)
{
    for (int i = 0; i < table.count; ++i)
    {
        const auto* identifier = table.identifiers[i];
        const auto* original = table.getOriginalFilename (identifier);

        if (original != nullptr && fileName == juce::String::fromUTF8 (original))
        {
            Resource resource;
            resource.data = table.getNamedResource (identifier, resource.size);
            return resource;
        }
    }

    return {};
}

const ResourceTable& fontTable()
{
    static const ResourceTable table{FontData::namedResourceList, FontData::namedResourceListSize,
                                     FontData::getNamedResource, FontData::getNamedResourceOriginalFilename};
    return table;
}
} // namespace tavu
