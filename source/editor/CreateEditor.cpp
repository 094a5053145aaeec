#include "editor/PanelImageStore.h"
#include "editor/SolvarkEditor.h"

juce::AudioProcessorEditor* SolvarkProcessor::createEditor()
{
    return solvark::DisplayConnection::connect() ? new SolvarkEditor (*this) : nullptr;
}

namespace
{
// Set when the module loads, before the host can create a processor: the plug-in library cannot
// include the editor, so the editor's part of the binary hands over how to get its images ready.
[[maybe_unused]] const bool editorPreparationSet =
    (SolvarkProcessor::setEditorPreparation (&solvark::ui::prepareEditorResources), true);
} // namespace
