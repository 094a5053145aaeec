#include <gtest/gtest.h>
// After gtest: Xlib defines macros (None, Bool) that clash with its names.
#include <X11/Xlib.h>

namespace
{
/** Hosts install a non-fatal X error handler before opening plug-in windows; so do these tests. A bare Xvfb
    has no window manager, and JUCE's queries of its atoms fail with BadAtom, which Xlib's default handler
    would turn into an exit. A window closed while requests for it are still queued (JUCE's asynchronous
    focus and repaint calls) answers BadWindow, which has no effect either. */
int ignoreBadAtom (Display*, XErrorEvent* event)
{
    if (event->error_code != BadAtom && event->error_code != BadWindow)
        ADD_FAILURE() << "X error " << (int) event->error_code;
    return 0;
}

struct TolerantXErrors : ::testing::Environment
{
    void SetUp() override { XSetErrorHandler (ignoreBadAtom); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment (new TolerantXErrors);
} // namespace
