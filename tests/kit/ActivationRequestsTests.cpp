#include "kit/ActivationRequests.h"
#include "kit/LateActivations.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
// After gtest and JUCE: Xlib defines macros (None, Bool) that clash with their names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace
{
/** A program that asks the window manager to activate a window of its own, as toolkits do. */
class Program
{
public:
    Program() : display (XOpenDisplay (nullptr))
    {
        if (display != nullptr)
            window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
    }

    ~Program()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Program (const Program&) = delete;
    Program& operator= (const Program&) = delete;

    bool isOpen() const { return display != nullptr; }
    std::uint32_t root() const { return (std::uint32_t) DefaultRootWindow (display); }
    std::uint32_t activeWindowAtom() const
    {
        return (std::uint32_t) XInternAtom (display, "_NET_ACTIVE_WINDOW", False);
    }

    /** The X server's time now: a property change is stamped with it. */
    unsigned long now()
    {
        XSelectInput (display, window, PropertyChangeMask);
        XChangeProperty (display, window, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
        XEvent event{};
        XWindowEvent (display, window, PropertyChangeMask, &event);
        return event.xproperty.time;
    }

    void ask (long source, unsigned long time, long mask)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom (display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = source;
        event.xclient.data.l[1] = (long) time;
        XSendEvent (display, DefaultRootWindow (display), False, mask, &event);
        XSync (display, False);
    }

    /** As a window manager does when it makes the window the active one. */
    void activate()
    {
        const auto atom = XInternAtom (display, "_NET_ACTIVE_WINDOW", False);
        XChangeProperty (display, DefaultRootWindow (display), atom, XA_WINDOW, 32, PropModeReplace,
                         reinterpret_cast<unsigned char*> (&window), 1);
        XSync (display, False);
    }

    Display* display;
    Window window = 0;
};

/** What a request says of itself. */
struct Asked
{
    const char* what;
    long source;
    enum class Stamp
    {
        none,
        beforeListening,
        afterListening
    } stamp;
    long mask;
    bool byTheUser;
};

class ActivationRequestsTest : public ::testing::TestWithParam<Asked>
{
};

/** The requests come with whether the user made them after listening began: a toolkit's late request
    carries the time of a click before, a new click's request a later time, a pager asks for the user.
    Each as Qt sends it (to the root's structure listeners) and as the freedesktop hints say (substructure). */
TEST_P (ActivationRequestsTest, EachRequestSaysWhetherTheUserMadeItAfterListeningBegan)
{
    Program program;
    if (!program.isOpen())
        GTEST_SKIP() << "no X display";
    const auto& asked = GetParam();

    const auto before = program.now();
    // A request from before listening is not reported.
    program.ask (1, before, SubstructureRedirectMask | SubstructureNotifyMask);
    juce::Thread::sleep (20);
    tavu::ActivationRequests requests;
    ASSERT_TRUE (requests.listen (program.root(), program.activeWindowAtom()));
    juce::Thread::sleep (20);
    const auto stamp = asked.stamp == Asked::Stamp::none              ? 0
                       : asked.stamp == Asked::Stamp::beforeListening ? before
                                                                      : program.now();
    program.ask (asked.source, stamp, asked.mask);

    std::vector<tavu::ActivationRequests::Request> taken;
    for (int i = 0; i < 200 && taken.empty(); ++i)
    {
        juce::Thread::sleep (5);
        taken = requests.take();
    }
    ASSERT_EQ (taken.size(), 1u);
    EXPECT_EQ (taken[0].window, (std::uint32_t) program.window);
    EXPECT_EQ (taken[0].byTheUser, asked.byTheUser);

    // Nothing comes once it stops, and nothing left over when it listens again.
    requests.stop();
    program.ask (1, 0, asked.mask);
    ASSERT_TRUE (requests.listen (program.root(), program.activeWindowAtom()));
    juce::Thread::sleep (50);
    EXPECT_TRUE (requests.take().empty());
}

constexpr long qtMask = StructureNotifyMask | SubstructureRedirectMask;
constexpr long hintsMask = SubstructureNotifyMask | SubstructureRedirectMask;

INSTANTIATE_TEST_SUITE_P (
    Requests, ActivationRequestsTest,
    ::testing::Values (Asked{"lateForAnEarlierClick", 1, Asked::Stamp::beforeListening, qtMask, false},
                       Asked{"forALaterClick", 1, Asked::Stamp::afterListening, qtMask, true},
                       Asked{"forALaterClickAsTheHintsSay", 1, Asked::Stamp::afterListening, hintsMask, true},
                       Asked{"withoutATime", 1, Asked::Stamp::none, hintsMask, false},
                       Asked{"ofAnOldStyleProgram", 0, Asked::Stamp::beforeListening, hintsMask, false},
                       Asked{"fromAPagerWithAnOldTime", 2, Asked::Stamp::beforeListening, hintsMask, true}),
    [] (const auto& test) { return std::string (test.param.what); });

/** What happens on the desktop after a click the host hands over late. */
struct AfterAPress
{
    enum class Step
    {
        activated,           // the window manager makes a window the active one, at once
        activatedLater,      // the same, 500 ms later
        asked,               // the host asks for its window (with the time of some input it read)
        askedByTheFramework, // a pager-like request without a time
    };
    const char* what;
    std::vector<Step> steps;
    bool usersChoice, hostAsked;
};

class LateActivationsTest : public ::testing::TestWithParam<AfterAPress>
{
};

/** The first activation after the window manager's answer to the press is the user's choice unless a
    program's request came before it (after that answer): then it is the program's late request. */
TEST_P (LateActivationsTest, TheFirstActivationAfterThePressIsTheUsersUnlessAProgramAskedForItFirst)
{
    using Step = AfterAPress::Step;
    Program program;
    if (!program.isOpen())
        GTEST_SKIP() << "no X display";
    tavu::LateActivations activations (program.root(), program.activeWindowAtom());
    ASSERT_TRUE (activations.isListening());
    program.activate(); // whatever the user did before
    juce::Thread::sleep (20);
    const auto press = program.now();
    for (const auto step : GetParam().steps)
    {
        juce::Thread::sleep (step == Step::activatedLater ? 500 : 5);
        if (step == Step::activated || step == Step::activatedLater)
            program.activate();
        else
            program.ask (step == Step::askedByTheFramework ? 2 : 1, step == Step::asked ? press - 500 : 0, qtMask);
    }
    juce::Thread::sleep (20);
    const auto after = activations.whatCameAfter ((std::uint32_t) press);
    EXPECT_EQ (after.usersChoice, GetParam().usersChoice);
    EXPECT_EQ (after.asked, GetParam().hostAsked ? (std::uint32_t) program.window : 0u);
}

using Step = AfterAPress::Step;
INSTANTIATE_TEST_SUITE_P (
    Desktop, LateActivationsTest,
    ::testing::Values (
        AfterAPress{"hostAsksLate", {Step::activated, Step::asked, Step::activatedLater}, false, true},
        AfterAPress{"hostAsksLateWithItsWindowActiveAlready", {Step::asked, Step::activatedLater}, false, true},
        AfterAPress{"hostAsksAndNothingIsActivated", {Step::activated, Step::asked}, false, true},
        AfterAPress{"userChoosesAWindow", {Step::activated, Step::activatedLater, Step::asked}, true, false},
        AfterAPress{"userChoosesWithTheWindowActiveAlready", {Step::activatedLater, Step::asked}, true, false},
        AfterAPress{"aRequestBeforeTheAnswer", {Step::asked, Step::activated, Step::activatedLater}, true, false},
        AfterAPress{"onlyTheFrameworksOwnRequests",
                    {Step::activated, Step::askedByTheFramework, Step::activatedLater},
                    true,
                    false},
        AfterAPress{"nothing", {}, false, false}),
    [] (const auto& test) { return std::string (test.param.what); });
} // namespace
