#include "FuzzSupport.h"
#include "services/Settings.h"

#include <utility>
#include <vector>

/** The settings file as the settings object finds it on disk: a file that is
    not readable is set aside unchanged and the settings start empty; one that
    is stays where it is. Either way the next change saves a file that loads
    again with that change, and every list stored again reads back as it was
    (or its newest entries, when it is larger than a list may be). */
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace solvark::fuzz;
    namespace settings = tavu::settings;
    prepare();
    static const bool folder = settings::folder().createDirectory();
    check (folder, "no settings folder");

    settings::release();
    settings::damagedFile().deleteFile();
    const auto file = settings::defaultFile();
    check (file.replaceWithData (data, size), "cannot write the input");

    const juce::MemoryBlock input (data, size);
    // No bytes leave no file at all (the framework deletes it), which reads as defaults.
    const bool readable = size == 0 || settings::isReadableFile (input);
    auto* properties = settings::file();
    if (readable)
    {
        check (!settings::damagedFile().exists(), "a readable file was set aside");
    }
    else
    {
        juce::MemoryBlock aside;
        check (!file.exists() && settings::damagedFile().loadFileAsData (aside) && aside == input,
               "a file that is not readable was not set aside unchanged");
        check (properties->getAllProperties().size() == 0, "a file that is not readable gave settings");
    }

    const auto keys = properties->getAllProperties().getAllKeys();
    using settings::ListEnd;
    const std::pair<const char*, ListEnd> lists[] = {{settings::keys::favourites, ListEnd::back},
                                                     {settings::keys::recentPresets, ListEnd::front},
                                                     {settings::keys::hiddenPresets, ListEnd::back}};
    std::vector<juce::StringArray> stored;
    for (const auto& [list, newest] : lists)
    {
        const auto entries = settings::readList (list);
        settings::storeList (list, entries, newest);
        stored.push_back (settings::readList (list));
        const auto kept = stored.back().size();
        const auto* first = newest == ListEnd::front ? entries.begin() : entries.end() - kept;
        check (stored.back() == juce::StringArray (first, kept), "a stored list is not the list given");
    }
    settings::store ("fuzzMark", keys.size());
    juce::MemoryBlock written;
    check (file.loadFileAsData (written) && settings::isReadableFile (written), "the saved file is not readable");

    settings::release();
    check (settings::file()->getIntValue ("fuzzMark", -1) == keys.size(), "the saved file lost the change");
    for (size_t i = 0; i < stored.size(); ++i)
        check (settings::readList (lists[i].first) == stored[i], "a list did not load back as it was stored");
    check (!settings::damagedFile().exists() || !readable, "the saved file was set aside");

    // Under libFuzzer the framework is never shut down (see FuzzSupport.cpp): a settings object
    // left for the exit would be destroyed after the framework's statics its timer still uses.
    settings::release();
    return 0;
}
