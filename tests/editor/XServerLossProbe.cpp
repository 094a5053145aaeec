// A host in a process of its own for the X server loss tests: a plug-in that ends its host ends
// this program, not the test. Usage: probe <vst3|clap> <plug-in path> <headless|headless-bare|editor|no-display>
// [no-shm]
//   headless, editor: on an Xvfb of its own (with or without shared memory), the plug-in playing with no
//               editor ever opened or with its editor open in a host window, the server is stopped; a
//               minute of playback follows, then the editor closes, the plug-in goes and the module is
//               unloaded, each step in bounded time, and the lost connection is asked nothing after the
//               call that met the loss. The figures are printed.
//   no-display: DISPLAY unset, and the display a client would guess (:0) answered by a listener that
//               counts connections, in a network namespace of its own so no real server is touched.
// Prints "survived" and exits 0 when the plug-in kept working; 77 when the setup is missing.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "ClapTestHost.h"
#include "EmbeddedEditor.h"
#include "X11TestWindow.h"
#include "XConnectionWatch.h"
#include "support/MessageLoop.h"
#include "support/Vst3Bundle.h"
#include "support/Vst3Plugin.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/native/juce_EventLoopInternal_linux.h>
#include <map>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
using namespace solvark::testing;
namespace abi = solvark::clap::abi;

constexpr int skipped = 77;
constexpr const char* solvarkId = "com.tavudsp.solvark";

int fail (const std::string& why)
{
    std::cout << "FAIL: " << why << std::endl;
    return 1;
}

/** The abstract socket address an X client tries first for display `number`. */
std::pair<sockaddr_un, socklen_t> abstractDisplayAddress (const std::string& number)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const auto path = "/tmp/.X11-unix/X" + number;
    std::copy (path.begin(), path.end(), address.sun_path + 1); // abstract: leading zero byte
    return {address, static_cast<socklen_t> (offsetof (sockaddr_un, sun_path) + 1 + path.size())};
}

/** An Xvfb of the probe's own; DISPLAY names it. Without shared memory, as over a forwarded
    connection, every picture goes through the connection itself. */
class OwnServer
{
public:
    bool start (bool sharedMemory)
    {
        int ready[2];
        if (pipe (ready) != 0)
            return false;
        pid = fork();
        if (pid == 0)
        {
            close (ready[0]);
            prctl (PR_SET_PDEATHSIG, SIGTERM); // never outlives a probe that died
            const auto quiet = open ("/dev/null", O_WRONLY);
            dup2 (quiet, 1);
            dup2 (quiet, 2);
            const auto fd = std::to_string (ready[1]);
            execlp ("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                    sharedMemory ? "+extension" : "-extension", "MIT-SHM", static_cast<char*> (nullptr));
            _exit (127);
        }
        close (ready[1]);
        std::string number;
        char c = 0;
        while (read (ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        close (ready[0]);
        if (pid < 0 || number.empty())
            return false;
        setenv ("DISPLAY", (":" + number).c_str(), 1);
        displayNumber = number;
        return true;
    }

    /** Stops the server as a session's end does: every client's connection closes. The display
        number stays taken, so that no other test's server starts under the name the plug-in knows. */
    void stop()
    {
        if (pid <= 0)
            return;
        kill (pid, SIGTERM);
        waitpid (pid, nullptr, 0);
        pid = -1;
        // A server picking a free number tries to bind the display's abstract socket; ours, bound but
        // not listening, turns it away and refuses the plug-in's connection at once.
        reserved = socket (AF_UNIX, SOCK_STREAM, 0);
        const auto [address, length] = abstractDisplayAddress (displayNumber);
        if (reserved >= 0)
            bind (reserved, reinterpret_cast<const sockaddr*> (&address), length);
    }

    ~OwnServer()
    {
        stop();
        if (reserved >= 0)
            close (reserved);
    }

private:
    pid_t pid = -1;
    std::string displayNumber;
    int reserved = -1;
};

void writeFile (const char* path, const std::string& text)
{
    if (const auto fd = open (path, O_WRONLY); fd >= 0)
    {
        [[maybe_unused]] const auto written = write (fd, text.data(), text.size());
        close (fd);
    }
}

/** Answers connections to the display a client would guess, and counts them. The connections are
    closed at once, so a client that tried gives up instead of waiting for the server's greeting. */
class GuessedDisplayListener
{
public:
    bool start()
    {
        // A network namespace of our own: abstract sockets are per namespace, so :0 is ours alone.
        const auto uid = getuid();
        const auto gid = getgid();
        if (unshare (CLONE_NEWUSER | CLONE_NEWNET) != 0)
            return false;
        // The same user inside, so files (the plug-in's settings, its log) stay reachable as before.
        writeFile ("/proc/self/setgroups", "deny");
        writeFile ("/proc/self/uid_map", std::to_string (uid) + " " + std::to_string (uid) + " 1");
        writeFile ("/proc/self/gid_map", std::to_string (gid) + " " + std::to_string (gid) + " 1");
        listener = socket (AF_UNIX, SOCK_STREAM, 0);
        const auto [address, length] = abstractDisplayAddress ("0");
        if (listener < 0 || bind (listener, reinterpret_cast<const sockaddr*> (&address), length) != 0 ||
            listen (listener, 8) != 0)
            return false;
        acceptor = std::thread (
            [this]
            {
                pollfd p{listener, POLLIN, 0};
                while (!done)
                    if (poll (&p, 1, 20) > 0)
                        if (const auto client = accept (listener, nullptr, nullptr); client >= 0)
                        {
                            ++connections;
                            close (client);
                        }
            });
        return true;
    }

    ~GuessedDisplayListener()
    {
        done = true;
        if (acceptor.joinable())
            acceptor.join();
        if (listener >= 0)
            close (listener);
    }

    std::atomic<int> connections = 0;

private:
    int listener = -1;
    std::atomic<bool> done = false;
    std::thread acceptor;
};

/** A tone through one block; whether the output is finite and not silent. */
bool soundOut (juce::AudioBuffer<float>& block, const std::function<void (juce::AudioBuffer<float>&)>& process)
{
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample (ch, i, 0.5f * std::sin (0.05f * (float) i));
    process (block);
    float peak = 0.0f;
    for (int ch = 0; ch < block.getNumChannels(); ++ch)
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            if (!std::isfinite (block.getSample (ch, i)))
                return false;
            peak = std::max (peak, std::abs (block.getSample (ch, i)));
        }
    return peak > 1.0e-4f;
}

/** Descriptors the host still polls for the plug-in that hung up: a lost server's socket that
    nobody stopped watching, which would keep the message thread spinning. */
int hungUp (const std::vector<int>& fds)
{
    int count = 0;
    for (const auto fd : fds)
    {
        pollfd p{fd, POLLIN, 0};
        if (poll (&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
            ++count;
    }
    return count;
}

/** Ends the probe when a step has not finished in time: a teardown that waits on a dead connection
    never returns, and the test must see that rather than hang. */
class Deadline
{
public:
    Deadline (std::string stepName, int seconds) : step (std::move (stepName))
    {
        watcher = std::thread (
            [this, seconds]
            {
                std::unique_lock hold (lock);
                if (!woken.wait_for (hold, std::chrono::seconds (seconds), [this] { return done; }))
                {
                    std::cout << "FAIL: " << step << " did not finish within " << seconds << " s" << std::endl;
                    _exit (1);
                }
            });
    }

    /** Seconds since the step began. */
    double finish()
    {
        {
            const std::scoped_lock hold (lock);
            done = true;
        }
        woken.notify_all();
        watcher.join();
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - began).count();
    }

    ~Deadline()
    {
        if (watcher.joinable())
            finish();
    }

private:
    std::string step;
    std::mutex lock;
    std::condition_variable woken;
    bool done = false;
    const std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
    std::thread watcher;
};

/** A teardown step that hangs fails here; the tests' own timeout is far longer. */
constexpr int teardownLimit = 30;
constexpr double playbackAfterLoss = 60.0;

/** What the flow below asks of one format's host. */
struct Session
{
    std::function<bool()> play; // one block; whether sound came out
    std::function<void (int)> pump;
    std::function<std::vector<int>()> polled; // the descriptors the host polls for the plug-in
    std::function<bool()> offersEditor;
    std::function<void()> closeEditor;
    bool editorOpen = false;
    std::function<void()> destroy;
};

/** The server stops during playback, which runs on for a minute of real time with the host's loop
    stepped between blocks (the plug-in's timers get real time to run); then the editor closes and the
    plug-in goes. Nothing may be asked of the lost connection after the call that met the loss. */
int playThroughLoss (Session& session, OwnServer& server, XConnectionWatch& watch, bool watching)
{
    server.stop();
    const auto began = std::chrono::steady_clock::now();
    const auto elapsed = [&]
    { return std::chrono::duration<double> (std::chrono::steady_clock::now() - began).count(); };
    long blocks = 0;
    double metAfter = -1.0;
    unsigned long baseline = 0;
    while (elapsed() < playbackAfterLoss)
    {
        if (!session.play())
            return fail ("no sound after " + std::to_string (blocks) + " blocks");
        ++blocks;
        session.pump (10);
        // The call that met the loss is over once the loop comes round again.
        if (metAfter < 0.0 && watch.broken() > 0)
        {
            session.pump (10);
            metAfter = elapsed();
            baseline = watch.requests();
        }
    }
    const auto seconds = (double) blocks * 512.0 / 48000.0;
    std::cout << "playback after the loss: " << seconds << " s of audio (" << blocks << " blocks) in " << elapsed()
              << " s; loss met after " << metAfter << " s" << std::endl;
    if (watching && metAfter < 0.0)
        return fail ("the plug-in's connection never met the loss");
    if (const auto dead = hungUp (session.polled()); dead > 0)
        return fail (std::to_string (dead) + " hung-up descriptors still polled");
    const auto played = watch.requests() - baseline;
    std::cout << "requests on the lost connection during playback: " << played << std::endl;
    if (played > 0)
        return fail (std::to_string (played) + " requests on the lost connection during playback");

    if (session.editorOpen)
    {
        Deadline closing ("closing the editor", teardownLimit);
        session.closeEditor();
        session.pump (50);
        std::cout << "editor closed in " << closing.finish() << " s" << std::endl;
    }
    if (const auto closed = watch.requests() - baseline; closed > 0)
        return fail (std::to_string (closed) + " requests on the lost connection by the editor's teardown");
    if (session.offersEditor())
        return fail ("an editor offered on a lost display");
    for (int i = 0; i < 10; ++i)
        if (!session.play())
            return fail ("no sound after the editor closed");

    Deadline destroying ("destroying the plug-in", teardownLimit);
    session.destroy();
    std::cout << "plug-in destroyed in " << destroying.finish() << " s" << std::endl;
    return 0;
}

/** The same, then the host unloads the module. */
int playThroughLossAndUnload (Session& session, OwnServer& server, XConnectionWatch& watch, bool watching,
                              const std::function<void()>& unload)
{
    if (const auto result = playThroughLoss (session, server, watch, watching); result != 0)
        return result;
    Deadline unloading ("unloading the module", teardownLimit);
    unload();
    std::cout << "module unloaded in " << unloading.finish() << " s" << std::endl;
    return 0;
}

/** The host's own window: left open and never touched again once its server is gone (held by a static,
    so the leak check knows it is kept on purpose). */
X11TestWindow* hostWindow (bool wanted)
{
    static X11TestWindow* window = nullptr;
    if (wanted && window == nullptr)
        window = new X11TestWindow (1200, 900);
    return window;
}

void* hostFramework()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

int probeVst3 (const std::string& path, const std::string& scenario, OwnServer& server)
{
    juce::String error;
    auto plugin = loadVst3Bundle (juce::File (path), error);
    if (plugin == nullptr)
        return fail ("no plug-in: " + error.toStdString());
    plugin->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    Session session;
    session.play = [&] { return soundOut (block, [&] (auto& b) { plugin->processBlock (b, midi); }); };
    session.pump = [] (int ms) { runMessageLoop (ms); };
    // The framework's hosting runs the plug-in's descriptors on this thread's loop.
    session.polled = [] { return juce::LinuxEventLoopInternal::getRegisteredFds(); };
    session.offersEditor = [&] { return plugin->hasEditor(); };
    if (!session.play())
        return fail ("no sound before");

    const auto withEditor = scenario == "editor";
    if (scenario == "no-display" && plugin->hasEditor())
        return fail ("an editor without a display");
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    plugin->setStateInformation (state.getData(), (int) state.getSize());

    std::unique_ptr<EmbeddedEditor> editor;
    if (withEditor)
    {
        auto* made = plugin->createEditorIfNeeded();
        if (made == nullptr)
            return fail ("no editor on a display");
        editor = std::make_unique<EmbeddedEditor> (made, hostWindow (true)->handle());
        session.editorOpen = true;
    }
    session.closeEditor = [&] { editor.reset(); };
    session.destroy = [&]
    {
        plugin->releaseResources();
        plugin.reset();
        runMessageLoop (50);
    };
    runMessageLoop (300);

    if (scenario == "no-display")
    {
        for (int i = 0; i < 100; ++i)
            if (!session.play())
                return fail ("no sound");
        if (const auto dead = hungUp (session.polled()); dead > 0)
            return fail (std::to_string (dead) + " hung-up descriptors still polled");
        session.destroy();
        return 0;
    }
    XConnectionWatch watch ({withEditor ? hostWindow (true)->connection() : nullptr, hostFramework()}, hostFramework());
    const auto watching = watch.installAfterPlugin (
        path, [] { runMessageLoop (10); }, 5000);
    return playThroughLoss (session, server, watch, watching);
}

/** Headless, with no run loop offered (the test support's host application has none): the
    framework met the loss on its own thread, and the host tears down from its own. */
int probeBareVst3 (const std::string& path, OwnServer& server)
{
    const juce::File bundle (path);
    const auto module = bundle.getChildFile ("Contents/x86_64-linux/" + bundle.getFileNameWithoutExtension() + ".so")
                            .getFullPathName()
                            .toStdString();
    auto plugin = std::make_unique<Vst3Plugin> (module);
    if (!plugin->loaded() || !plugin->activate())
        return fail ("no plug-in playing from " + module);
    juce::AudioBuffer<float> block (2, 512);
    Session session;
    session.play = [&] { return soundOut (block, [&] (auto& b) { plugin->process (b); }); };
    session.pump = [] (int ms) { juce::Thread::sleep (ms); };
    session.polled = [] { return std::vector<int>{}; };
    session.offersEditor = [] { return false; };
    session.closeEditor = [] {};
    session.destroy = [&] { plugin.reset(); };
    if (!session.play())
        return fail ("no sound before");
    XConnectionWatch watch ({}, nullptr);
    const auto watching = watch.installAfterPlugin (
        path, [] { juce::Thread::sleep (10); }, 5000);
    return playThroughLossAndUnload (session, server, watch, watching, [&] { Vst3Plugin::unloadModule (module); });
}

int probeClap (const std::string& path, const std::string& scenario, OwnServer& server)
{
    // Destroyed last: the module is unloaded with it.
    auto host = std::make_unique<ClapTestHost> (path);
    if (!host->loadError.empty() || host->createPlugin (solvarkId) == nullptr)
        return fail ("no plug-in: " + host->loadError);
    if (!host->activate (48000.0, 512))
        return fail ("not activated");
    juce::AudioBuffer<float> block (2, 512), out (2, 512), sidechain (2, 512);
    const auto* ports = host->ext<abi::PluginAudioPorts> (abi::ext::audioPorts);
    const auto inputPorts = ports != nullptr ? ports->count (host->plugin(), true) : 1u;
    Session session;
    session.play = [&]
    {
        return soundOut (block,
                         [&] (auto& b)
                         {
                             sidechain.clear();
                             auto inputs = inputPorts > 1 ? std::vector{&b, &sidechain} : std::vector{&b};
                             host->process (inputs, {&out});
                             b.makeCopyOf (out);
                         });
    };
    session.pump = [&] (int ms) { host->pump (ms); };
    session.polled = [&]
    {
        std::vector<int> polled;
        for (const auto& entry : host->fds)
            polled.push_back (entry.first);
        return polled;
    };
    if (!session.play())
        return fail ("no sound before");

    const auto* gui = host->ext<abi::PluginGui> (abi::ext::gui);
    const auto* p = host->plugin();
    if (gui == nullptr)
        return fail ("no gui extension");
    const auto withEditor = scenario == "editor";
    // Asking is what a host does to learn whether there is an editor; one made is destroyed again.
    session.offersEditor = [&]
    {
        const auto made = gui->create (p, "x11", false);
        if (made)
            gui->destroy (p);
        return made;
    };
    if (scenario == "no-display" && session.offersEditor())
        return fail ("an editor without a display");
    auto editorOpen = false;
    if (withEditor)
    {
        if (!gui->create (p, "x11", false))
            return fail ("no editor on a display");
        const abi::Window window{"x11", {.x11 = hostWindow (true)->handle()}};
        if (!gui->setParent (p, &window) || !gui->show (p))
            return fail ("editor not shown");
        editorOpen = true;
        session.editorOpen = true;
    }
    session.closeEditor = [&]
    {
        if (std::exchange (editorOpen, false))
            gui->destroy (p);
    };
    session.destroy = [&]
    {
        host->deactivate();
        host->destroyPlugin();
    };
    host->pump (300);

    if (scenario == "no-display")
    {
        for (int i = 0; i < 100; ++i)
            if (!session.play())
                return fail ("no sound");
        session.destroy();
        return 0;
    }
    XConnectionWatch watch ({withEditor ? hostWindow (true)->connection() : nullptr}, nullptr);
    const auto watching = watch.installAfterPlugin (
        path, [&] { host->pump (10); }, 3000);
    return playThroughLossAndUnload (session, server, watch, watching, [&] { host.reset(); });
}
} // namespace

int main (int argc, char** argv)
{
    std::signal (SIGPIPE, SIG_IGN);
    if (argc < 4)
    {
        std::cerr << "usage: " << argv[0]
                  << " <vst3|clap> <plug-in> <headless|headless-bare|editor|no-display> [no-shm]\n";
        return 2;
    }
    const std::string format = argv[1], path = argv[2], scenario = argv[3];
    const auto lose = scenario != "no-display";
    const auto sharedMemory = !(argc > 4 && std::string (argv[4]) == "no-shm");

    // Both before any thread starts: namespaces are for single-threaded processes. Hosts' toolkits turn
    // on Xlib's locking, which makes a lock left held by a lost connection block whoever takes it next.
    XInitThreads();
    OwnServer server;
    GuessedDisplayListener guessed;
    if (lose && !server.start (sharedMemory))
        return skipped;
    if (!lose)
    {
        unsetenv ("DISPLAY");
        if (!guessed.start())
            return skipped;
    }

    int result = 0;
    {
        std::optional<Deadline> unloading;
        {
            juce::ScopedJuceInitialiser_GUI juce;
            result = format == "clap"              ? probeClap (path, scenario, server)
                     : scenario == "headless-bare" ? probeBareVst3 (path, server)
                                                   : probeVst3 (path, scenario, server);
            // The framework's hosting unloads VST3 modules as it shuts down.
            if (result == 0 && format == "vst3" && scenario != "headless-bare")
                unloading.emplace ("unloading the module", teardownLimit);
        }
        if (unloading)
            std::cout << "module unloaded in " << unloading->finish() << " s" << std::endl;
    }
    if (result == 0 && guessed.connections > 0)
        result = fail (std::to_string (guessed.connections.load()) + " connections to a guessed display");
    if (result == 0)
        std::cout << "survived" << std::endl;
    return result;
}
