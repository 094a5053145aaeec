#include "editor/UserManual.h"

#include "editor/SystemOpen.h"
#include "kit/AboutCard.h"
#include "kit/Links.h"
#include "services/Product.h"

namespace solvark::ui
{
namespace
{
    juce::Array<juce::File>& folderOverride()
    {
        static juce::Array<juce::File> folders;
        return folders;
    }
} // namespace

juce::String manualPage() { return juce::String (tavu::makerSiteUrl) + "/solvark/manual"; }

juce::Array<juce::File> manualFolders()
{
    if (!folderOverride().isEmpty())
        return folderOverride();

    const auto subFolder = juce::String ("Tavu DSP/") + tavu::productName;
    return {juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile (subFolder),
            juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory).getChildFile (subFolder)};
}

void setManualFolders (juce::Array<juce::File> folders) { folderOverride() = std::move (folders); }

void openUserManual()
{
    const auto fileName = juce::String (tavu::productName) + "-User-Manual.pdf";

    for (const auto& folder : manualFolders())
    {
        const auto manual = folder.getChildFile (fileName);
        if (manual.existsAsFile() && openWithSystem (manual))
            return;
    }

    tavu::openLink (manualPage());
}
} // namespace solvark::ui
