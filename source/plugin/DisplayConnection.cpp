// JUCE's display object and the Xlib types are declared only with the X headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "plugin/DisplayConnection.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace solvark
{
namespace
{
    using IOErrorHandler = int (*) (::Display*);
    using IOErrorExitHandler = void (*) (::Display*, void*);
    using SetIOErrorHandler = IOErrorHandler (*) (IOErrorHandler);
    using SetIOErrorExitHandler = void (*) (::Display*, IOErrorExitHandler, void*);

    int ioError (::Display* display);
    void ioErrorExit (::Display* display, void*);

    /** What the handlers need; Xlib calls them on whichever thread met the broken connection.
        JUCE loads libX11 itself at run time, so its functions are looked up there too: the
        plug-in never requires X to load. */
    class LossHandling
    {
    public:
        ~LossHandling()
        {
            // On unload Xlib must not keep a handler that lives in this module.
            if (installed)
                if (const auto current = setHandler (previous.load()); current != &ioError)
                    setHandler (current);
            if (xlib != nullptr)
                dlclose (xlib);
        }

        /** Installs the handlers for JUCE's display (again, should JUCE have reopened it). */
        void watch (::Display* display)
        {
            if (!resolve())
                return;
            ours = display;
            setExitHandler (display, &ioErrorExit, nullptr);
            if (!installed)
            {
                installed = true;
                previous = setHandler (&ioError);
            }
        }

        int handleIOError (::Display* display) const
        {
            if (display == ours.load())
                return 0; // the exit handler takes over
            const auto chained = previous.load();
            return chained != nullptr ? chained (display) : 0;
        }

        /** Xlib calls this with the dead connection still in use further up the stack: JUCE is told at
            once, so that nothing after that call touches the connection (a request would only fill a
            buffer that is never flushed again, and its lock may never be free again). */
        void abandon()
        {
            if (lost.exchange (true))
                return;
            const auto forget = []
            {
                if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
                    windowSystem->abandonDisplay();
            };
            if (juce::MessageManager::existsAndIsLockedByCurrentThread())
                forget();
            else
                juce::MessageManager::callAsync (forget);
        }

        std::atomic<bool> lost{false};

    private:
        void* xlib = nullptr;
        SetIOErrorHandler setHandler = nullptr;
        SetIOErrorExitHandler setExitHandler = nullptr;
        std::atomic<IOErrorHandler> previous{nullptr};
        std::atomic<::Display*> ours{nullptr};
        bool installed = false;

        /** Xlib before 1.7 has no exit handler: there a returning handler still ends the process. */
        bool resolve()
        {
            if (setExitHandler != nullptr)
                return true;
            if (xlib == nullptr)
                xlib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
            if (xlib == nullptr)
                return false;
            setHandler = reinterpret_cast<SetIOErrorHandler> (dlsym (xlib, "XSetIOErrorHandler"));
            setExitHandler = reinterpret_cast<SetIOErrorExitHandler> (dlsym (xlib, "XSetIOErrorExitHandler"));
            if (setHandler == nullptr)
                setExitHandler = nullptr;
            return setExitHandler != nullptr;
        }
    };

    LossHandling& lossHandling()
    {
        static LossHandling handling;
        return handling;
    }

    int ioError (::Display* display) { return lossHandling().handleIOError (display); }
    void ioErrorExit (::Display*, void*) { lossHandling().abandon(); }

    bool displayNamed()
    {
        const auto* name = std::getenv ("DISPLAY");
        return name != nullptr && *name != 0 && std::strcmp (name, DisplayConnection::unnamed) != 0;
    }
} // namespace

bool DisplayConnection::mayShowEditor() { return !wasLost() && displayNamed(); }

bool DisplayConnection::wasLost() { return lossHandling().lost.load(); }

bool DisplayConnection::connect()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
    if (!mayShowEditor())
        return false;
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr)
        return false;
    auto& handling = lossHandling();
    handling.watch (display);
    // A server that went away while no window was open is found here, not by the editor's windows.
    juce::X11Symbols::getInstance()->xSync (display, False);
    return !handling.lost.load();
}

void DisplayConnection::watchOpened()
{
    juce::MessageManager::callAsync (
        []
        {
            if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
                if (auto* display = windowSystem->getDisplay(); display != nullptr && !lossHandling().lost.load())
                    lossHandling().watch (display);
        });
}
} // namespace solvark
