#include "services/Diagnostics.h"

#include "services/Log.h"
#include "services/Product.h"
#include "services/Settings.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace tavu
{
juce::String shortenPath (const juce::String& fullPath)
{
    const auto separator = juce::File::getSeparatorString();
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
    const auto rest = fullPath.substring (home.length());

    // Whole folder names only: "/home/al" must not shorten "/home/alice/x"; a home of "/" shortens nothing.
    if (home.length() > 1 && fullPath.startsWith (home) && (rest.isEmpty() || rest.startsWith (separator)))
        return "~" + rest;

    return fullPath;
}

juce::String formatName (const juce::AudioProcessor& processor)
{
    switch (processor.wrapperType)
    {
        case juce::AudioProcessor::wrapperType_Undefined:
            return "CLAP";
        case juce::AudioProcessor::wrapperType_VST:
            return "VST";
        case juce::AudioProcessor::wrapperType_VST3:
            return "VST3";
        case juce::AudioProcessor::wrapperType_AudioUnit:
            return "AU";
        case juce::AudioProcessor::wrapperType_AudioUnitv3:
            return "AUv3";
        case juce::AudioProcessor::wrapperType_AAX:
            return "AAX";
        case juce::AudioProcessor::wrapperType_Standalone:
            return "Standalone";
        case juce::AudioProcessor::wrapperType_Unity:
            return "Unity";
        case juce::AudioProcessor::wrapperType_LV2:
            return "LV2";
        default:
            return {};
    }
}

juce::String cpuBrandString()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned int regs[12] = {};
    if (static_cast<unsigned int> (__get_cpuid_max (0x80000000, nullptr)) < 0x80000004u)
        return {};

    for (unsigned int leaf = 0; leaf < 3; ++leaf)
        __cpuid (0x80000002 + leaf, regs[leaf * 4], regs[leaf * 4 + 1], regs[leaf * 4 + 2], regs[leaf * 4 + 3]);

    char brand[49] = {};
    std::memcpy (brand, regs, 48);
    return juce::String (brand).trim();
#else
    return {};
#endif
}

juce::String buildDate()
{
    // __DATE__ pads single-digit days with a space: "Dec  3 2026".
    return juce::String (__DATE__).replace ("  ", " ");
}

juce::String hostName (const juce::String& reported)
{
    // What would end the line, hide text or turn it around in a viewer.
    const auto disturbs = [] (juce::juce_wchar c)
    {
        return c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029 || (c >= 0x202a && c <= 0x202e) ||
               (c >= 0x2066 && c <= 0x2069);
    };

    juce::String name;
    auto p = reported.getCharPointer();
    for (int length = 0; length < 64 && !p.isEmpty(); ++length)
    {
        const auto c = p.getAndAdvance();
        name += juce::String::charToString (disturbs (c) ? juce::juce_wchar (' ') : c);
    }
    name = name.trim();
    return name.isNotEmpty() ? name : juce::String (juce::PluginHostType().getHostDescription());
}

juce::StringArray systemInfoLines (const juce::AudioProcessor& processor, const juce::String& host, int buildNumber)
{
    juce::StringArray lines;

    lines.add (juce::String (productName) + " " + productVersion + " (build " + juce::String (buildNumber) + ", " +
               formatName (processor) + ", " + "64-bit" + ", built " + buildDate() + ")");

    lines.add ("Host: " + host);
    lines.add ("OS: " + juce::SystemStats::getOperatingSystemName() + " 64-bit");

    auto cpu = "CPU: " + cpuBrandString() + ", " + juce::String (juce::SystemStats::getNumPhysicalCpus()) +
               " cores / " + juce::String (juce::SystemStats::getNumCpus()) + " threads";
    if (juce::SystemStats::hasAVX2())
        cpu << ", AVX2";
    const auto gigabytes = (double) (juce::SystemStats::getMemorySizeInMegabytes() + 1) / 1024.0;
    cpu << "; RAM " << juce::String (gigabytes, 1) << " GB";
    lines.add (cpu);

    const auto rate = processor.getSampleRate();
    const auto latency = processor.getLatencySamples();
    auto audio = juce::String ("Audio: ") + (rate > 0 ? juce::String (rate) + " Hz" : juce::String ("not playing"));
    audio << ", buffer " << processor.getBlockSize() << ", latency " << latency << " samples";
    if (rate > 0)
        audio << " (" << juce::String (latency * 1000.0 / rate, 2) << " ms)";
    if (processor.isNonRealtime())
        audio << ", offline render";
    lines.add (audio);

    const auto channels = [&processor] (bool input)
    {
        const auto* bus = processor.getBus (input, 0);
        return bus != nullptr ? bus->getNumberOfChannels() : 0;
    };
    const auto* sidechain = processor.getBus (true, 1);
    lines.add ("Layout: " + juce::String (channels (true)) + " in / " + juce::String (channels (false)) +
               " out, sidechain " + (sidechain != nullptr && sidechain->isEnabled() ? "on" : "off"));

    return lines;
}

juce::StringArray pathInfoLines()
{
    return {"Settings: " + shortenPath (settings::folder().getFullPathName()),
            "Log: " + shortenPath (logFile().getFullPathName())};
}
} // namespace tavu
