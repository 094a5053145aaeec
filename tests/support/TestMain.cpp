#include "support/IsolatedHome.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <juce_events/juce_events.h>

namespace
{
/** Builds with JUCE_LOG_ASSERTIONS (the sanitizer and Debug builds) send every
    jassert hit here: it fails the running test, and one outside any test (such
    as the leak detector's at exit) fails the process. */
class AssertionsFail final : public juce::Logger
{
public:
    AssertionsFail() { juce::Logger::setCurrentLogger (this); }
    ~AssertionsFail() override { juce::Logger::setCurrentLogger (nullptr); }

    void logMessage (const juce::String& message) override
    {
        std::cerr << message << std::endl;
        if (!message.startsWith ("JUCE Assertion failure"))
            return;
        if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr)
            ADD_FAILURE() << message;
        else
            std::_Exit (EXIT_FAILURE);
    }
};
} // namespace

int main (int argc, char** argv)
{
    // As in a host: a peer that closed its end of a socket or pipe (the X server, a test server) gives an
    // error to the writer, not a signal that ends the whole test program.
    std::signal (SIGPIPE, SIG_IGN);
    // Before JUCE or any test resolves a user folder.
    solvark::testing::isolateHome();

    // Static, so it outlives the leak detectors that report at exit.
    static AssertionsFail assertionsFail;

    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
