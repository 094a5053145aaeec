#include "editor/AboutInformation.h"

#include "editor/ProductWordmark.h"
#include "editor/UiResources.h"
#include "editor/UserManual.h"
#include "services/Product.h"
#include "services/UpdateChecker.h"

namespace solvark::ui
{
namespace
{
    constexpr int buildNumber = 20;
} // namespace

std::unique_ptr<juce::Drawable> makerLogo()
{
    const auto logo = findUiResource ("tavu-horizontal-reversed.svg");
    if (logo.data == nullptr)
        return nullptr;
    return juce::Drawable::createFromImageData (logo.data, (size_t) logo.size);
}

tavu::AboutUpdate updateStatus()
{
    auto& checker = tavu::online::UpdateChecker::instance();
    if (checker.isUpdateAvailable())
        return {2, checker.info().latest};

    switch (checker.state.load())
    {
        case 1:
        case 2:
            return {1, {}};
        case 3:
            return {3, {}};
        default:
            return {0, {}};
    }
}

tavu::AboutInfo aboutInfo()
{
    tavu::AboutInfo info;
    info.productName = tavu::productName;
    info.subtitle = "FET CHARACTER COMPRESSOR";
    info.icon = productIcon (128.0f);
    info.wordmark = productWordmark (juce::Colour (0xfff4ecdc));
    info.makerLogo = makerLogo();
    info.version = tavu::productVersion;
    info.build = buildNumber;
    info.trademarkLine = juce::String::fromUTF8 ("SOLVARK and Tavu DSP are trademarks of Tavu DSP.");
    info.manualUrl = manualPage();
    info.accent = juce::Colour (0xffc8321e);
    info.updateStatus = [] { return updateStatus(); };
    info.openManual = [] { openUserManual(); };
    return info;
}
} // namespace solvark::ui
