// A host in a process of its own for the X server loss tests: a plug-in that ends its host ends
// this program, not the test. Usage: probe <vst3|clap> <plug-in path> <lost|no-display>
//   lost:       on an Xvfb of its own (the VST3 plug-in headless, the CLAP one with its editor open in a
//               host window), the server is stopped, then blocks and the message loop run on.
//   no-display: DISPLAY unset, and the display a client would guess (:0) answered by a listener that
//               counts connections, in a network namespace of its own so no real server is touched.
// Prints "survived" and exits 0 when the plug-in kept working; 77 when the setup is missing.
#include "ClapTestHost.h"
#include "X11TestWindow.h"
#include "support/MessageLoop.h"
#include "support/Vst3Bundle.h"

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/native/juce_EventLoopInternal_linux.h>
#include <map>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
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

/** An Xvfb of the probe's own; DISPLAY names it. */
class OwnServer
{
public:
    bool start()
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
                    static_cast<char*> (nullptr));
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
        return true;
    }

    /** Stops the server as a session's end does: every client's connection closes. */
    void stop()
    {
        if (pid <= 0)
            return;
        kill (pid, SIGTERM);
        waitpid (pid, nullptr, 0);
        pid = -1;
    }

    ~OwnServer() { stop(); }

private:
    pid_t pid = -1;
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
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = "/tmp/.X11-unix/X0";
        std::copy (path.begin(), path.end(), address.sun_path + 1); // abstract: leading zero byte
        const auto length = static_cast<socklen_t> (offsetof (sockaddr_un, sun_path) + 1 + path.size());
        if (listener < 0 || bind (listener, reinterpret_cast<sockaddr*> (&address), length) != 0 ||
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

int probeVst3 (const std::string& path, bool lose, OwnServer& server)
{
    juce::String error;
    auto plugin = loadVst3Bundle (juce::File (path), error);
    if (plugin == nullptr)
        return fail ("no plug-in: " + error.toStdString());
    plugin->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    const auto run = [&] { return soundOut (block, [&] (auto& b) { plugin->processBlock (b, midi); }); };
    if (!run())
        return fail ("no sound before");

    // A host without a display asks whether there is an editor (the framework's hosting makes a view and
    // releases it); a headless host on a display never asks.
    if (!lose && plugin->hasEditor())
        return fail ("an editor without a display");
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    plugin->setStateInformation (state.getData(), (int) state.getSize());
    runMessageLoop (200);

    if (lose)
        server.stop();
    for (int i = 0; i < 100; ++i)
    {
        if (!run())
            return fail ("no sound after");
        runMessageLoop (5);
    }
    // The framework's hosting runs the plug-in's descriptors on this thread's loop.
    if (const auto dead = hungUp (juce::LinuxEventLoopInternal::getRegisteredFds()); dead > 0)
        return fail (std::to_string (dead) + " hung-up descriptors still polled");
    if (lose && plugin->hasEditor())
        return fail ("an editor offered on a lost display");
    plugin->releaseResources();
    plugin.reset();
    runMessageLoop (50);
    return 0;
}

int probeClap (const std::string& path, bool lose, OwnServer& server)
{
    ClapTestHost host (path);
    if (!host.loadError.empty() || host.createPlugin (solvarkId) == nullptr)
        return fail ("no plug-in: " + host.loadError);
    if (!host.activate (48000.0, 512))
        return fail ("not activated");
    juce::AudioBuffer<float> block (2, 512), out (2, 512), sidechain (2, 512);
    const auto* ports = host.ext<abi::PluginAudioPorts> (abi::ext::audioPorts);
    const auto inputPorts = ports != nullptr ? ports->count (host.plugin(), true) : 1u;
    const auto run = [&]
    {
        return soundOut (block,
                         [&] (auto& b)
                         {
                             sidechain.clear();
                             auto inputs = inputPorts > 1 ? std::vector{&b, &sidechain} : std::vector{&b};
                             host.process (inputs, {&out});
                             b.makeCopyOf (out);
                         });
    };
    if (!run())
        return fail ("no sound before");

    const auto* gui = host.ext<abi::PluginGui> (abi::ext::gui);
    const auto* p = host.plugin();
    if (gui == nullptr)
        return fail ("no gui extension");
    // The host's own window: left open and never touched again once its server is gone (held by a
    // static, so the leak check knows it is kept on purpose).
    static X11TestWindow* parent = nullptr;
    parent = lose ? new X11TestWindow (1200, 900) : nullptr;
    const auto opened = gui->create (p, "x11", false);
    if (opened != lose)
        return fail (opened ? "an editor without a display" : "no editor on a display");
    if (opened)
    {
        const abi::Window window{"x11", {.x11 = parent->handle()}};
        if (!gui->setParent (p, &window) || !gui->show (p))
            return fail ("editor not shown");
    }
    host.pump (300);

    if (lose)
        server.stop();
    for (int i = 0; i < 100; ++i)
    {
        if (!run())
            return fail ("no sound after");
        host.pump (5);
    }
    std::vector<int> polled;
    for (const auto& entry : host.fds)
        polled.push_back (entry.first);
    if (const auto dead = hungUp (polled); dead > 0)
        return fail (std::to_string (dead) + " hung-up descriptors still polled");
    if (opened)
    {
        gui->destroy (p);
        host.pump (20);
        if (gui->create (p, "x11", false))
            return fail ("an editor made on a lost display");
    }
    for (int i = 0; i < 10; ++i)
        if (!run())
            return fail ("no sound after the editor closed");
    host.deactivate();
    host.destroyPlugin();
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    std::signal (SIGPIPE, SIG_IGN);
    if (argc != 4)
    {
        std::cerr << "usage: " << argv[0] << " <vst3|clap> <plug-in> <lost|no-display>\n";
        return 2;
    }
    const std::string format = argv[1], path = argv[2], scenario = argv[3];
    const auto lose = scenario == "lost";

    // Both before any thread starts: namespaces are for single-threaded processes.
    OwnServer server;
    GuessedDisplayListener guessed;
    if (lose && !server.start())
        return skipped;
    if (!lose)
    {
        unsetenv ("DISPLAY");
        if (!guessed.start())
            return skipped;
    }

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = format == "vst3" ? probeVst3 (path, lose, server) : probeClap (path, lose, server);
    }
    if (result == 0 && guessed.connections > 0)
        result = fail (std::to_string (guessed.connections.load()) + " connections to a guessed display");
    if (result == 0)
        std::cout << "survived" << std::endl;
    return result;
}
