#include "editor/SystemOpen.h"

namespace solvark::ui
{
namespace
{
    std::function<bool (const juce::File&)>& systemOpener()
    {
        static std::function<bool (const juce::File&)> opener;
        return opener;
    }
} // namespace

bool openWithSystem (const juce::File& file)
{
    if (auto& opener = systemOpener())
        return opener (file);
    return file.startAsProcess();
}

void setSystemOpener (std::function<bool (const juce::File&)> opener) { systemOpener() = std::move (opener); }

void openFolder (const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty())
        return;
    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
        return;
    if (folder.isDirectory())
        openWithSystem (folder);
}
} // namespace solvark::ui
