#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

namespace
{
/** The framework's reader on one attribute of `x&#9;` repeated range(0) times, a value our own checks
    would refuse beyond 256 KB: how the cost grows with the number of character references. */
void readAttributeWithReferences (benchmark::State& state)
{
    const auto references = static_cast<int> (state.range (0));
    const auto text = "<a b='" + juce::String::repeatedString ("x&#9;", references) + "'/>";

    for (auto _ : state)
    {
        auto xml = juce::XmlDocument::parse (text);
        benchmark::DoNotOptimize (xml);
        if (xml == nullptr || xml->getStringAttribute ("b").length() != 2 * references)
            state.SkipWithError ("the value was read wrongly");
    }
    state.SetBytesProcessed (state.iterations() * static_cast<int64_t> (text.getNumBytesAsUTF8()));
}
} // namespace

BENCHMARK (readAttributeWithReferences)
    ->RangeMultiplier (2)
    ->Range (16 << 10, 512 << 10)
    ->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
