#include "support/IsolatedHome.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
// Last: Xlib's macros (None, Bool) clash with names above.
#include <X11/Xlib.h>

/** A bare Xvfb has no window manager: JUCE's queries of its atoms fail with BadAtom, which Xlib's
    default handler would turn into an exit. Hosts install a tolerant handler as well. */
int ignoreXErrors (Display*, XErrorEvent*) { return 0; }

int main (int argc, char** argv)
{
    XSetErrorHandler (ignoreXErrors);
    solvark::testing::isolateHome();
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
