#include "editor/SystemOpen.h"

#include "services/Diagnostics.h"
#include "services/Log.h"

#include <juce_events/juce_events.h>
#include <unistd.h>

namespace solvark::ui
{
namespace
{
    std::function<bool (const juce::File&)>& systemOpener()
    {
        static std::function<bool (const juce::File&)> opener;
        return opener;
    }

    juce::File findProgram (const juce::String& name)
    {
        for (const auto& folder :
             juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", {}), ":", {}))
            if (const auto candidate = juce::File::createFileWithoutCheckingPath (folder).getChildFile (name);
                folder.startsWith ("/") && candidate.existsAsFile() &&
                access (candidate.getFullPathName().toRawUTF8(), X_OK) == 0)
                return candidate;
        return {};
    }

    /** Waits on the message thread for a started opener: one that ends with an error runs the failure
        function. One still running after a minute is taken to have opened the file (a file browser that
        xdg-open runs in the foreground). Deletes itself; whatever is left goes at JUCE's shutdown. */
    class OpenerWatch final : private juce::Timer, private juce::DeletedAtShutdown
    {
    public:
        OpenerWatch (std::unique_ptr<juce::ChildProcess> started, std::function<void()> failure)
            : process (std::move (started)), onFailure (std::move (failure))
        {
            startTimer (pollMilliseconds);
        }

    private:
        static constexpr int pollMilliseconds = 100;
        static constexpr int patienceTicks = 600;

        void timerCallback() override
        {
            const bool running = process->isRunning();
            if (running && ++ticks < patienceTicks)
                return;

            const bool failed = !running && process->getExitCode() != 0;
            auto failure = std::move (onFailure);
            delete this;
            if (failed && failure)
                failure();
        }

        std::unique_ptr<juce::ChildProcess> process;
        std::function<void()> onFailure;
        int ticks = 0;
    };
} // namespace

bool openWithSystem (const juce::File& file, std::function<void()> onFailure)
{
    if (auto& opener = systemOpener())
        return opener (file);

    // Only the desktop's own opener: no guessing at browsers, and a missing one is reported, not skipped.
    const auto program = findProgram ("xdg-open");
    if (program == juce::File())
        return false;

    auto process = std::make_unique<juce::ChildProcess>();
    if (!process->start (juce::StringArray{program.getFullPathName(), file.getFullPathName()}, 0))
        return false;

    // Watched even without a failure function: the watch also collects the ended child.
    new OpenerWatch (std::move (process), std::move (onFailure));
    return true;
}

void setSystemOpener (std::function<bool (const juce::File&)> opener) { systemOpener() = std::move (opener); }

void openFolder (const juce::File& folder, std::function<void()> onFailure)
{
    if (folder.getFullPathName().isEmpty())
        return;
    const auto shortened = tavu::shortenPath (folder.getFullPathName());
    if (!folder.isDirectory() && !folder.createDirectory().wasOk())
    {
        tavu::log ("The folder " + shortened + " could not be created");
        return;
    }
    auto failed = [shortened, onFailure = std::move (onFailure)]
    {
        tavu::log ("No file browser opened the folder " + shortened);
        if (onFailure)
            onFailure();
    };
    if (folder.isDirectory() && !openWithSystem (folder, failed))
        failed();
}
} // namespace solvark::ui
