#include "services/Settings.h"
#include "support/IsolatedHome.h"

#include <benchmark/benchmark.h>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
namespace keys = tavu::settings::keys;

/** A settings file as a user's after a while: a few plain keys and range(0) favourites. */
void fillSettings (int favourites)
{
    tavu::settings::release();
    tavu::settings::defaultFile().deleteFile();
    juce::StringArray entries;
    for (int i = 0; i < favourites; ++i)
        entries.add ("U:Favourite preset " + juce::String (i));
    tavu::settings::storeList (keys::favourites, entries, tavu::settings::ListEnd::back);
    tavu::settings::store (keys::checkForUpdates, true);
}

/** One change of a plain key, from the call to the file on disk. */
void saveAChange (benchmark::State& state)
{
    fillSettings (static_cast<int> (state.range (0)));
    bool on = false;
    for (auto _ : state)
        tavu::settings::store (keys::tooltips, on = !on);
}

/** The same while another process saves changes of its own as fast as it can. */
void saveAChangeBesideAnotherSaver (benchmark::State& state)
{
    fillSettings (static_cast<int> (state.range (0)));
    tavu::settings::release();
    const auto other = ::fork();
    if (other == 0)
    {
        for (juce::int64 i = 0;; ++i)
            tavu::settings::store (keys::lastUpdateCheck, juce::String (i));
    }
    bool on = false;
    for (auto _ : state)
        tavu::settings::store (keys::tooltips, on = !on);
    ::kill (other, SIGKILL);
    ::waitpid (other, nullptr, 0);
}

/** The same while another process holds the lock: the save gives up, and the change waits. */
void saveAChangeWhileTheLockIsHeld (benchmark::State& state)
{
    fillSettings (static_cast<int> (state.range (0)));
    const int held = ::open (tavu::settings::folder().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
    if (held < 0 || ::flock (held, LOCK_EX) != 0)
        state.SkipWithError ("no lock on the settings folder");
    bool on = false;
    for (auto _ : state)
        tavu::settings::store (keys::tooltips, on = !on);
    ::close (held);
}
} // namespace

BENCHMARK (saveAChange)->Arg (10)->Arg (400)->Unit (benchmark::kMillisecond);
BENCHMARK (saveAChangeBesideAnotherSaver)->Arg (10)->Arg (400)->Unit (benchmark::kMillisecond);
BENCHMARK (saveAChangeWhileTheLockIsHeld)->Arg (10)->Iterations (8)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    solvark::testing::isolateHome();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tavu::settings::release();
    return 0;
}
