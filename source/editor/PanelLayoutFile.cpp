#include "editor/PanelLayoutFile.h"

#include "editor/UiResources.h"

namespace solvark::ui
{
namespace
{
    juce::var parseLayout()
    {
        const auto& table = uiTable();

        for (int i = 0; i < table.count; ++i)
        {
            if (juce::String::fromUTF8 (table.getOriginalFilename (table.identifiers[i])) != "ui_layout.json")
                continue;

            int size = 0;
            const auto* data = table.getNamedResource (table.identifiers[i], size);

            if (data == nullptr)
                continue;

            const auto text = size == 0 ? juce::String() : juce::String::fromUTF8 (data, size);
            return juce::JSON::parse (text);
        }

        return {};
    }
} // namespace

const juce::var& panelLayout()
{
    static const juce::var layout = parseLayout();
    return layout;
}
} // namespace solvark::ui
