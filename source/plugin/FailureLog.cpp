#include "plugin/FailureLog.h"

#include "services/Diagnostics.h"
#include "services/Log.h"
#include "services/Product.h"

#include <mutex>

namespace solvark::failureLog
{
void presetFile (const juce::File& file, const juce::String& what)
{
    tavu::log ("The preset file " + tavu::shortenPath (file.getFullPathName()) + " " + what);
}

void unreadableListed (const juce::File& file)
{
    static std::mutex mutex;
    static juce::StringArray logged;

    const auto path = file.getFullPathName();
    {
        const std::lock_guard<std::mutex> guard (mutex);
        if (logged.contains (path))
            return;
        logged.add (path);
    }
    presetFile (file, juce::String (doesNotLoad) + "; the preset lists leave it out");
}

void unusableName() { tavu::log ("A preset was not saved: its name gives no file name"); }

void refusedState (std::size_t bytes)
{
    tavu::log ("A saved state of " + juce::String ((juce::int64) bytes) + " bytes could not be loaded: it is no " +
               tavu::productName + " state; the instance keeps its settings");
}
} // namespace solvark::failureLog
