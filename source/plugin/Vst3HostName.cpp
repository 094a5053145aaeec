#include "plugin/Vst3HostName.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

namespace solvark
{
juce::String vst3HostName (Steinberg::FUnknown* hostContext)
{
    namespace vst = Steinberg::Vst;

    void* queried = nullptr;
    if (hostContext == nullptr ||
        hostContext->queryInterface (vst::IHostApplication::iid, &queried) != Steinberg::kResultOk ||
        queried == nullptr)
        return {};
    auto* host = static_cast<vst::IHostApplication*> (queried);

    vst::String128 name{};
    const auto named = host->getName (name) == Steinberg::kResultOk;
    host->release();
    if (!named)
        return {};

    // The host's own UTF-16, not always terminated nor well formed.
    std::array<juce::juce_wchar, 129> points{};
    size_t count = 0;
    for (size_t i = 0; i < 128 && name[i] != 0; ++i)
    {
        const auto unit = (juce::juce_wchar) (juce::uint16) name[i];
        const auto next = i + 1 < 128 ? (juce::juce_wchar) (juce::uint16) name[i + 1] : 0;
        if (unit >= 0xd800 && unit < 0xdc00 && next >= 0xdc00 && next < 0xe000)
        {
            points[count++] = 0x10000 + ((unit - 0xd800) << 10) + (next - 0xdc00);
            ++i;
        }
        else
            points[count++] = (unit >= 0xd800 && unit < 0xe000) ? 0xfffd : unit;
    }
    return juce::String (juce::CharPointer_UTF32 (points.data()));
}
} // namespace solvark
