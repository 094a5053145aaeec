#include "FuzzClapPlugin.h"
#include "FuzzSupport.h"
#include "clap/ClapAbi.h"
#include "clap/ClapAbiExtensions.h"
#include "plugin/SolvarkProcessor.h"
#include "services/OutsideText.h"

#include <cmath>
#include <functional>
#include <string>

namespace
{
namespace abi = solvark::clap::abi;
using solvark::fuzz::clapPlugin;

/** The text as a host hands it over in either format: a VST3 host's text
    reaches the parameter as a framework text, which only strict UTF-8 bytes
    can make. */
void throughTheParameters (SolvarkProcessor& processor, const juce::String& text)
{
    using solvark::fuzz::check;
    for (auto* parameter : processor.getParameters())
    {
        const auto before = parameter->getValue();
        const auto normalised = parameter->getValueForText (text);
        check (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f,
               "a text gave a value outside 0..1");
        if (!tavu::outside::readTypedNumber (text))
            check (std::equal_to<float>() (normalised, before), "a refused text moved the value");
        // A value's text, read back, gives a text that then reads as itself (one
        // decimal can turn +0.03 dB into "+0.0", which reads as 0 and shows "0.0").
        parameter->setValueNotifyingHost (normalised);
        const auto shown = parameter->getText (parameter->getValueForText (parameter->getCurrentValueAsText()), 1024);
        check (parameter->getText (parameter->getValueForText (shown), 1024) == shown,
               "a value's own text does not settle");
    }
}

void throughClap (const std::string& text)
{
    using solvark::fuzz::check;
    const auto& plugin = clapPlugin();
    const auto* params = static_cast<const abi::PluginParams*> (plugin.getExtension (&plugin, abi::ext::params));
    check (params != nullptr, "no params extension");
    for (std::uint32_t i = 0; i < params->count (&plugin); ++i)
    {
        abi::ParamInfo info{};
        check (params->getInfo (&plugin, i, &info), "no parameter info");
        double value = 0.0;
        if (!params->textToValue (&plugin, info.id, text.c_str(), &value))
            continue;
        check (std::isfinite (value) && value >= info.minValue && value <= info.maxValue,
               "a text gave a value outside the range");

        // As above: the text of a value's text's value reads as itself.
        char first[256], shown[256], shownAgain[256];
        double settled = 0.0, again = 0.0;
        check (params->valueToText (&plugin, info.id, value, first, sizeof (first)) &&
                   params->textToValue (&plugin, info.id, first, &settled) &&
                   params->valueToText (&plugin, info.id, settled, shown, sizeof (shown)),
               "a value's own text is refused");
        check (params->textToValue (&plugin, info.id, shown, &again) &&
                   params->valueToText (&plugin, info.id, again, shownAgain, sizeof (shownAgain)) &&
                   std::string (shown) == shownAgain,
               "a value's own text does not settle");
    }
}
} // namespace

/** Any bytes as the typed text of every parameter, through the processor's
    parameters (the VST3 host's and the editor's path) and through the CLAP
    adapter's text_to_value: nothing reads past the text, and a text gives a
    finite value in range, or is refused and leaves the value as it was. */
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace solvark::fuzz;
    prepare();
    static auto* processor = keep (new SolvarkProcessor());

    // The host's text ends at its first zero byte.
    std::string text (reinterpret_cast<const char*> (data), size);
    text = text.c_str();

    if (tavu::outside::isStrictUtf8 (text.data(), text.size()))
        throughTheParameters (*processor, juce::String::fromUTF8 (text.data(), (int) text.size()));
    throughClap (text);
    return 0;
}
