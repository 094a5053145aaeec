#include "ClapTestHost.h"
#include "TestProcessor.h"
#include "X11TestWindow.h"

#include <gtest/gtest.h>
#include <juce_events/native/juce_EventLoopInternal_linux.h>

namespace
{
using namespace solvark::testing;
namespace abi = solvark::clap::abi;

TEST (ClapEditor, EmbedsInAHostX11WindowWithSizesAndHints)
{
    const X11TestWindow parent (900, 600);
    if (!parent.isOpen())
        GTEST_SKIP() << "no X display";

    {
        ClapTestHost host (testModuleEntry());
        ASSERT_NE (host.createPlugin (testPluginId), nullptr);
        auto* processor = TestProcessor::last.load();
        const auto* gui = host.ext<abi::PluginGui> (abi::ext::gui);
        ASSERT_NE (gui, nullptr);
        const auto* p = host.plugin();

        EXPECT_TRUE (gui->isApiSupported (p, "x11", false));
        EXPECT_FALSE (gui->isApiSupported (p, "x11", true));
        EXPECT_FALSE (gui->isApiSupported (p, "cocoa", false));
        const char* api = nullptr;
        bool floating = true;
        ASSERT_TRUE (gui->getPreferredApi (p, &api, &floating));
        EXPECT_STREQ (api, "x11");
        EXPECT_FALSE (floating);
        std::uint32_t w = 0, h = 0;
        EXPECT_FALSE (gui->getSize (p, &w, &h)) << "no editor yet";

        ASSERT_TRUE (gui->create (p, "x11", false));
        ASSERT_TRUE (gui->getSize (p, &w, &h));
        EXPECT_EQ (w, 400u);
        EXPECT_EQ (h, 200u);
        EXPECT_TRUE (gui->canResize (p));
        abi::GuiResizeHints hints{};
        ASSERT_TRUE (gui->getResizeHints (p, &hints));
        EXPECT_TRUE (hints.preserveAspectRatio);
        EXPECT_EQ (hints.aspectRatioWidth, 2u);
        EXPECT_EQ (hints.aspectRatioHeight, 1u);

        struct Adjust
        {
            std::uint32_t w, h, expectedW, expectedH;
        };
        for (const auto a : {Adjust{1000, 1000, 800, 400}, Adjust{100, 100, 200, 100}, Adjust{600, 300, 600, 300}})
        {
            auto aw = a.w, ah = a.h;
            ASSERT_TRUE (gui->adjustSize (p, &aw, &ah));
            EXPECT_EQ (aw, a.expectedW);
            EXPECT_EQ (ah, a.expectedH);
        }

        ASSERT_TRUE (gui->setScale (p, 2.0));
        ASSERT_TRUE (gui->getSize (p, &w, &h));
        EXPECT_EQ (w, 800u);
        EXPECT_EQ (h, 400u);
        ASSERT_TRUE (gui->setScale (p, 1.0));
        EXPECT_FALSE (gui->setScale (p, -1.0));

        const abi::Window window{"x11", {.x11 = parent.handle()}};
        ASSERT_TRUE (gui->setParent (p, &window));
        ASSERT_TRUE (gui->show (p));
        host.pump (200);
        // JUCE's loop now waits on its queue and the X11 connection (opened by this window or
        // by an earlier one in this process); the host waits on every one of them.
        const auto juceFds = juce::LinuxEventLoopInternal::getRegisteredFds();
        EXPECT_GE (juceFds.size(), 2u);
        for (const auto fd : juceFds)
            EXPECT_EQ (host.fds.count (fd), 1u) << "descriptor " << fd << " joins the host's run loop";

        EXPECT_GE (parent.childCount(), 1) << "the editor's window is a child of the host's";

        ASSERT_TRUE (gui->setSize (p, 600, 300));
        auto* editor = processor->getActiveEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 600);
        EXPECT_TRUE (host.resizeRequests.empty()) << "host-made sizes are not echoed";

        editor->setSize (500, 250);
        ASSERT_FALSE (host.resizeRequests.empty());
        EXPECT_EQ (host.resizeRequests.back(), std::make_pair (500u, 250u));

        EXPECT_TRUE (gui->hide (p));
        gui->destroy (p);
        EXPECT_EQ (processor->getActiveEditor(), nullptr);
        EXPECT_FALSE (gui->show (p));
        host.pump (20);
    }

    EXPECT_EQ (parent.errors(), 0);
}

TEST (ClapEditor, AdjustedSizesAreKeptAtEveryHostScale)
{
    const X11TestWindow parent (900, 600);
    if (!parent.isOpen())
        GTEST_SKIP() << "no X display";

    {
        ClapTestHost host (testModuleEntry());
        ASSERT_NE (host.createPlugin (testPluginId), nullptr);
        const auto* gui = host.ext<abi::PluginGui> (abi::ext::gui);
        const auto* p = host.plugin();
        ASSERT_TRUE (gui->create (p, "x11", false));
        const abi::Window window{"x11", {.x11 = parent.handle()}};
        ASSERT_TRUE (gui->setParent (p, &window));

        // A host resizes in steps of adjust_size then set_size and expects get_size to
        // give the adjusted size back, or it keeps resizing.
        for (const auto scale : {1.0, 1.25, 1.5, 1.75, 2.0})
            for (const auto& size : {std::make_pair (333u, 271u), std::make_pair (1001u, 499u),
                                     std::make_pair (517u, 260u), std::make_pair (10000u, 10000u)})
            {
                SCOPED_TRACE (juce::String (scale) + " " + juce::String (size.first) + "x" +
                              juce::String (size.second));
                ASSERT_TRUE (gui->setScale (p, scale));
                auto w = size.first, h = size.second;
                ASSERT_TRUE (gui->adjustSize (p, &w, &h));
                auto w2 = w, h2 = h;
                ASSERT_TRUE (gui->adjustSize (p, &w2, &h2));
                EXPECT_EQ (std::make_pair (w2, h2), std::make_pair (w, h)) << "adjusting an adjusted size keeps it";
                ASSERT_TRUE (gui->setSize (p, w, h));
                std::uint32_t gw = 0, gh = 0;
                ASSERT_TRUE (gui->getSize (p, &gw, &gh));
                EXPECT_EQ (std::make_pair (gw, gh), std::make_pair (w, h)) << "the size set is the size reported";
            }
        EXPECT_TRUE (host.resizeRequests.empty()) << "host-made sizes are not echoed";
        gui->destroy (p);
        host.pump (20);
    }
    EXPECT_EQ (parent.errors(), 0);
}
} // namespace
