#include "FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
/** In the checking builds (JUCE_LOG_ASSERTIONS) an assertion hit while replaying fails the replay, as in the tests. */
class CountAssertions final : public juce::Logger
{
public:
    void logMessage (const juce::String& message) override
    {
        std::fprintf (stderr, "%s\n", message.toRawUTF8());
        if (message.startsWith ("JUCE Assertion failure"))
            ++hits;
    }
    int hits = 0;
};
} // namespace

/** Without libFuzzer: runs every file of the given folders (or the given
    files) through the target once, so the committed corpus is a plain test. */
int main (int argc, char** argv)
{
    CountAssertions assertions;
    juce::Logger::setCurrentLogger (&assertions);

    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i)
    {
        const std::filesystem::path path (argv[i]);
        if (std::filesystem::is_directory (path))
        {
            for (const auto& entry : std::filesystem::directory_iterator (path))
                if (entry.is_regular_file())
                    inputs.push_back (entry.path());
        }
        else
            inputs.push_back (path);
    }
    std::sort (inputs.begin(), inputs.end());
    if (inputs.empty())
    {
        std::fprintf (stderr, "no inputs to replay\n");
        return 1;
    }

    for (const auto& input : inputs)
    {
        std::ifstream in (input, std::ios::binary);
        const std::vector<char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
        std::printf ("%s (%zu bytes)\n", input.filename().c_str(), bytes.size());
        std::fflush (stdout);
        LLVMFuzzerTestOneInput (reinterpret_cast<const std::uint8_t*> (bytes.data()), bytes.size());
    }
    std::printf ("replayed %zu inputs\n", inputs.size());
    solvark::fuzz::finish();
    juce::Logger::setCurrentLogger (nullptr);
    return assertions.hits == 0 ? 0 : 1;
}
