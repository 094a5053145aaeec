#include "support/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
// After gtest and JUCE: Xlib defines macros (None, Bool) that clash with their names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <set>
#include <vector>

namespace
{
/** A window manager as a loaded desktop runs one: it frames each new window at once but answers the
    program's requests to move and resize its windows only when told to. */
class HeldWindowManager
{
public:
    HeldWindowManager() : display (XOpenDisplay (nullptr))
    {
        if (display == nullptr)
            return;

        refused = false;
        auto* const previous = XSetErrorHandler (noteRefusal);
        XSelectInput (display, DefaultRootWindow (display), SubstructureRedirectMask | SubstructureNotifyMask);
        XSync (display, False);
        XSetErrorHandler (previous);
        managing = !refused;
    }

    ~HeldWindowManager()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    HeldWindowManager (const HeldWindowManager&) = delete;
    HeldWindowManager& operator= (const HeldWindowManager&) = delete;

    bool isManaging() const { return managing; }

    /** Frames new top-level windows, maps those asking to be mapped and holds every configure request. */
    void handleEvents()
    {
        XSync (display, False);

        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);

            if (event.type == CreateNotify)
                frame (event.xcreatewindow);
            else if (event.type == MapRequest)
                XMapWindow (display, event.xmaprequest.window);
            else if (event.type == ConfigureRequest)
                held.push_back (event.xconfigurerequest);
        }

        XSync (display, False);
    }

    int numHeldRequests() const { return (int) held.size(); }

    /** Answers the held requests in the order they came, as the manager does once it gets the CPU. */
    void releaseHeldRequests()
    {
        handleEvents();

        for (const auto& request : held)
        {
            XWindowChanges changes{};
            changes.x = request.x;
            changes.y = request.y;
            changes.width = request.width;
            changes.height = request.height;
            XConfigureWindow (display, request.window,
                              (unsigned int) (request.value_mask & (CWX | CWY | CWWidth | CWHeight)), &changes);
        }

        held.clear();
        XSync (display, False);
    }

    /** Whether the window's top left pixel on screen has the colour, i.e. the program has painted it. */
    bool showsColour (Window window, juce::Colour colour) const
    {
        XWindowAttributes attributes{};

        if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
            return false;

        auto* image = XGetImage (display, window, 0, 0, 1, 1, AllPlanes, ZPixmap);

        if (image == nullptr)
            return false;

        const auto pixel = XGetPixel (image, 0, 0) & 0xffffff;
        XDestroyImage (image);
        return pixel == (colour.getARGB() & 0xffffff);
    }

    juce::Rectangle<int> screenBoundsOf (Window window) const
    {
        Window root = 0, child = 0;
        int x = 0, y = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;

        if (XGetGeometry (display, window, &root, &x, &y, &width, &height, &border, &depth) == 0)
            return {};

        XTranslateCoordinates (display, window, root, 0, 0, &x, &y, &child);
        return {x, y, (int) width, (int) height};
    }

private:
    static int noteRefusal (Display*, XErrorEvent*)
    {
        refused = true;
        return 0;
    }

    void frame (const XCreateWindowEvent& created)
    {
        XWindowAttributes attributes{};

        if (created.override_redirect || frames.count (created.window) > 0 ||
            XGetWindowAttributes (display, created.window, &attributes) == 0 || attributes.c_class == InputOnly)
            return;

        const auto screen = DefaultScreen (display);
        const auto frameWindow = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0,
                                                      (unsigned int) DisplayWidth (display, screen),
                                                      (unsigned int) DisplayHeight (display, screen), 0, 0, 0);
        frames.insert (frameWindow);
        // The window's requests to move or resize itself now go to its frame's manager, as on a desktop.
        XSelectInput (display, frameWindow, SubstructureRedirectMask);
        XReparentWindow (display, created.window, frameWindow, 0, 0);
        XMapWindow (display, frameWindow);
    }

    static inline bool refused = false;
    Display* display;
    bool managing = false;
    std::set<Window> frames;
    std::vector<XConfigureRequestEvent> held;
};

struct PlainWindow : juce::Component
{
    static constexpr juce::uint32 colour = 0xff3a6ea5;
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (colour)); }
};
} // namespace

/** Framing a window reads its place back from the server, which still holds the one the window was made
    with while the manager sits on the program's request. A dialog shown then must still end up where and
    as large as the program asked, not as a 1 x 1 window in the screen's corner. */
TEST (DesktopWindowBounds, AWindowFramedBeforeTheManagerAnswersItsRequestGetsTheBoundsItAskedFor)
{
    HeldWindowManager manager;

    if (!manager.isManaging())
        GTEST_SKIP() << "another window manager runs on this display";

    const juce::Rectangle<int> asked{660, 290, 600, 500};
    auto window = std::make_unique<PlainWindow>();
    window->addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowHasCloseButton);
    window->setBounds (asked);
    const auto handle = (Window) window->getWindowHandle();

    manager.handleEvents();
    ASSERT_GT (manager.numHeldRequests(), 0);

    // The program reads the framing, then shows and paints the window, all before the manager answers.
    ASSERT_TRUE (solvark::testing::runMessageLoopUntil ([&] { return window->getBounds() != asked; }, 10000));
    window->setVisible (true);
    ASSERT_TRUE (solvark::testing::runMessageLoopUntil (
        [&]
        {
            manager.handleEvents();
            return manager.showsColour (handle, juce::Colour (PlainWindow::colour));
        },
        10000));

    manager.releaseHeldRequests();
    solvark::testing::runMessageLoopUntil ([&] { return window->getBounds() == asked; }, 10000);

    manager.handleEvents();
    manager.releaseHeldRequests();
    solvark::testing::runMessageLoop (200);

    EXPECT_EQ (manager.screenBoundsOf (handle).toString().toStdString(), asked.toString().toStdString());
    EXPECT_EQ (window->getBounds().toString().toStdString(), asked.toString().toStdString());

    window = nullptr;
    solvark::testing::runMessageLoop (50);
}
