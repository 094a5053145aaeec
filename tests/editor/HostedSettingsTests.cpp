#include "HostedPlugins.h"
#include "MenuRowChoice.h"
#include "services/Settings.h"

#include <gtest/gtest.h>

namespace solvark::testing
{
namespace
{
    namespace keys = tavu::settings::keys;

    /** Middles of main menu rows at 100 %, from the menu's top: its padding, two rows, a separator, then
        the file rows down to "Show hidden presets", a separator, "UI size" and "Tooltips". */
    namespace menuRow
    {
        constexpr float showHiddenPresets = 10.0f + 21.0f + 21.0f + 9.0f + 3 * 21.0f + 10.5f;
        constexpr float tooltips = showHiddenPresets + 21.0f + 9.0f + 21.0f;
    } // namespace menuRow

    /** The VST3 and the CLAP module loaded by one process, each with its editor open: each module keeps a
        settings object of its own, as two processes do. The format given opens first. */
    class HostedSettings : public ::testing::TestWithParam<std::string>
    {
    protected:
        void SetUp() override
        {
            if (const auto missing = desktopMissing (input))
                GTEST_SKIP() << *missing;
            tavu::settings::release();
            tavu::settings::defaultFile().deleteFile();
            for (const auto& format : {GetParam(), GetParam() == "vst3" ? std::string ("clap") : std::string ("vst3")})
            {
                hosts.push_back (makeHost (format));
                auto& host = *hosts.back();
                ASSERT_TRUE (host.loaded()) << format;
                host.position = juce::Point<int> (40, 40 + 420 * ((int) hosts.size() - 1));
                ASSERT_TRUE (host.open (1.0f)) << format;
                ASSERT_TRUE (waitFor (
                    [&] { return input.pixel (host.window(), spot::amountKnob.roundToInt()) != juce::Colours::black; }))
                    << format << " never showed";
            }
        }

        void TearDown() override
        {
            for (auto& host : hosts)
                host->close();
            tavu::settings::release();
        }

        bool waitFor (const std::function<bool()>& done, int milliseconds = 10000)
        {
            const auto end = juce::Time::getMillisecondCounter() + (std::uint32_t) milliseconds;
            while (!done() && juce::Time::getMillisecondCounter() < end)
                for (auto& host : hosts)
                    host->pump (5);
            return done();
        }

        /** Opens an editor's main menu and clicks one of its rows, as a hand does. */
        void chooseMainMenuRow (PluginHost& host, float rowInMenu)
        {
            const auto menuOpen = [this] { return input.popupMenu() != 0; };
            input.click (host.window(), spot::menuKey.roundToInt());
            ASSERT_TRUE (waitFor (menuOpen)) << host.name() << ": the main menu did not open";
            const auto menu = input.screenBounds (input.popupMenu());
            ASSERT_TRUE (chooseMenuRow (input, [this] (const auto& done) { return waitFor (done); },
                                        {menu.getCentreX(), menu.getY() + juce::roundToInt (rowInMenu)}))
                << host.name() << ": the menu never lit the row";
            ASSERT_TRUE (waitFor ([&] { return !menuOpen(); })) << host.name() << ": the main menu stayed open";
        }

        X11Input input;
        std::vector<std::unique_ptr<PluginHost>> hosts;
    };

    TEST_P (HostedSettings, EachModuleKeepsTheOthersChange)
    {
        chooseMainMenuRow (*hosts[0], menuRow::tooltips);
        chooseMainMenuRow (*hosts[1], menuRow::showHiddenPresets);

        // What the file holds, as a third process reads it.
        tavu::settings::release();
        EXPECT_FALSE (tavu::settings::file()->getBoolValue (keys::tooltips, true))
            << tavu::settings::defaultFile().loadFileAsString();
        EXPECT_TRUE (tavu::settings::file()->getBoolValue (keys::showHiddenPresets, false))
            << tavu::settings::defaultFile().loadFileAsString();
    }

    INSTANTIATE_TEST_SUITE_P (BothOrders, HostedSettings, ::testing::Values ("vst3", "clap"),
                              [] (const auto& test) { return test.param + "_first"; });
} // namespace
} // namespace solvark::testing
