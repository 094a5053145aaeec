#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "XConnectionWatch.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <mutex>

namespace solvark::testing
{
namespace
{
    struct Watched
    {
        std::vector<Display*> host;
        Display* framework = nullptr;
        /** Read on whichever thread meets the loss (the plug-in's message thread, say). */
        std::atomic<XIOErrorHandler> before{nullptr};
        bool installed = false;
        std::mutex lock;
        std::vector<Display*> plugin;
    };

    Watched watched;

    /** The host lives on without its windows: its framework stops polling the dead connection (the
        hosting side's embedding window cannot go without X, so the framework is not switched off). */
    void hostConnectionLost (Display* display, void*)
    {
        if (display == watched.framework)
            juce::LinuxEventLoop::unregisterFdCallback (ConnectionNumber (display));
    }

    int connectionBroke (Display* display)
    {
        if (std::find (watched.host.begin(), watched.host.end(), display) != watched.host.end())
            return 0;
        {
            const std::scoped_lock hold (watched.lock);
            if (std::find (watched.plugin.begin(), watched.plugin.end(), display) == watched.plugin.end())
                watched.plugin.push_back (display);
        }
        const auto next = watched.before.load();
        return next != nullptr ? next (display) : 0;
    }

    std::string realPath (const char* path)
    {
        char resolved[PATH_MAX];
        return path != nullptr && realpath (path, resolved) != nullptr ? resolved : "";
    }

    bool inModule (XIOErrorHandler handler, const std::string& modulePath)
    {
        Dl_info info{};
        if (handler == nullptr || dladdr (reinterpret_cast<void*> (handler), &info) == 0)
            return false;
        return realPath (info.dli_fname).rfind (modulePath, 0) == 0;
    }
} // namespace

XConnectionWatch::XConnectionWatch (std::vector<void*> hostConnections, void* hostFramework)
{
    for (auto* connection : hostConnections)
        if (connection != nullptr)
        {
            auto* display = static_cast<Display*> (connection);
            watched.host.push_back (display);
            XSetIOErrorExitHandler (display, &hostConnectionLost, nullptr);
        }
    watched.framework = static_cast<Display*> (hostFramework);
}

XConnectionWatch::~XConnectionWatch()
{
    if (watched.installed)
        if (const auto current = XSetIOErrorHandler (watched.before); current != &connectionBroke)
            XSetIOErrorHandler (current);
    const std::scoped_lock hold (watched.lock);
    watched.host.clear();
    watched.plugin.clear();
    watched.framework = nullptr;
    watched.before = nullptr;
    watched.installed = false;
}

bool XConnectionWatch::installAfterPlugin (const std::string& pluginPath, const std::function<void()>& pump,
                                           int milliseconds)
{
    const auto module = realPath (pluginPath.c_str());
    for (int waited = 0;; waited += 10)
    {
        const auto current = XSetIOErrorHandler (&connectionBroke);
        if (!module.empty() && inModule (current, module))
        {
            watched.before = current;
            watched.installed = true;
            return true;
        }
        XSetIOErrorHandler (current);
        if (waited >= milliseconds)
            return false;
        pump();
    }
}

int XConnectionWatch::broken() const
{
    const std::scoped_lock hold (watched.lock);
    return (int) watched.plugin.size();
}

unsigned long XConnectionWatch::requests() const
{
    const std::scoped_lock hold (watched.lock);
    unsigned long made = 0;
    for (auto* display : watched.plugin)
        made += NextRequest (display) - 1; // read as it stands: XNextRequest would wait for the lost lock
    return made;
}
} // namespace solvark::testing
