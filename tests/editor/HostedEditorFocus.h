#pragma once

#include "HostedPlugins.h"
#include "plugin/UserPresetLibrary.h"

#include <X11/keysym.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace solvark::testing
{
/** A point of the amount knob clear of the value field that opens over its middle. */
const auto knobBesideValueField = spot::amountKnob - juce::Point<float> (0.0f, 40.0f);

/** A top-level window of another program: clicking it takes the keyboard from the editors. Or of the
    host's own (the editors' hosts live in this process too), with a text field once it shows one. */
class OtherWindow : public juce::Component
{
public:
    /** Clear of the editors. */
    static inline const juce::Rectangle<int> area{1200, 700, 300, 200};
    /** Where its field is, in the window. */
    static inline const juce::Point<int> fieldSpot{150, 35};

    OtherWindow()
    {
        setBounds (area);
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
    }

    ~OtherWindow() override { removeFromDesktop(); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }
    std::uintptr_t handle() { return (std::uintptr_t) getWindowHandle(); }

    /** The field takes the window's keys whenever the window has the keyboard. */
    void showField()
    {
        addAndMakeVisible (field);
        field.setBounds (juce::Rectangle<int> (260, 30).withCentre (fieldSpot));
    }

    juce::TextEditor field;
};

/** One format's editors, each of its own instance in this one process, beside another program's window;
    clicks and keys go through the X server. What a field holds is read as a user copies it. */
class HostedEditorFocus : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        if (const auto missing = desktopMissing (input))
            GTEST_SKIP() << *missing;
        // A window manager still starting may miss the first request to map a window: a program asks again.
        for (int attempt = 0; attempt < 3 && (other == nullptr || !input.isViewable (other->handle())); ++attempt)
        {
            other = std::make_unique<OtherWindow>();
            waitFor ([this] { return input.isViewable (other->handle()); }, 5000);
        }
        ASSERT_TRUE (input.isViewable (other->handle())) << "the other window never showed";
        // It may also place the window where it likes, over an editor: a click meant for it would land
        // in the editor. Moved where it belongs, as a user would.
        ASSERT_TRUE (placeOtherWindow()) << "the other window is at "
                                         << input.screenBounds (other->handle()).toString();
    }

    /** Puts the other window where it belongs, if it is not there, and waits until it is. */
    bool placeOtherWindow()
    {
        const auto placed = [this] { return input.screenBounds (other->handle()) == OtherWindow::area; };
        if (placed())
            return true;
        other->setBounds (OtherWindow::area);
        return waitFor (placed);
    }

    void TearDown() override
    {
        for (auto& host : hosts)
            host->close();
    }

    /** Opens editors one above the other, clear of each other and of the other window. */
    void openEditors (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            hosts.push_back (makeHost (GetParam()));
            auto& host = *hosts.back();
            host.embedTakesFocus = embedTakesFocus;
            ASSERT_TRUE (host.loaded());
            host.position = juce::Point<int> (40, 40 + 420 * i);
            host.open (1.0f);
            ASSERT_TRUE (waitFor ([&] { return pixel (i, spot::amountKnob) != juce::Colours::black; }))
                << "editor " << i << " never showed";
            undimmed.push_back (pixel (i, spot::vuFace).getBrightness());
        }
    }

    void pump (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (std::uint32_t) milliseconds;
        do
        {
            for (auto& host : hosts)
                host->pump (1);
            if (hosts.empty())
                runMessageLoop (1);
        } while (juce::Time::getMillisecondCounter() < end);
    }

    bool waitFor (const std::function<bool()>& done, int milliseconds = 10000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (std::uint32_t) milliseconds;
        while (!done() && juce::Time::getMillisecondCounter() < end)
            pump (10);
        return done();
    }

    juce::Colour pixel (int editor, juce::Point<float> p)
    {
        return input.pixel (hosts[(size_t) editor]->window(), p.roundToInt());
    }

    bool overlayShows (int editor)
    {
        return pixel (editor, spot::vuFace).getBrightness() < undimmed[(size_t) editor] - 0.15f;
    }

    /** Whether the X focus comes to an editor's window (-1: the other window) and stays there while the
        hosts, the plug-ins and the window manager handle what is pending. */
    bool focusSettles (int editor)
    {
        int heldFor = 0;
        return waitFor (
            [&]
            {
                const bool there = editor >= 0 ? input.focusIsEmbeddedIn (hosts[(size_t) editor]->window())
                                               : input.focusIsIn (other->handle());
                heldFor = there ? heldFor + 1 : 0;
                return heldFor > 20;
            });
    }

    bool click (int editor, juce::Point<float> p, int button = 1)
    {
        input.click (hosts[(size_t) editor]->window(), p.roundToInt(), button);
        return waitFor ([this] { return input.pointerIsFree(); }) && focusSettles (editor) &&
               input.syncWithSelectionOwner ([this] { pump (2); });
    }

    /** Whether a text caret blinks in an area of an editor's window (or, at -1, of the window with the X
        focus): what the screen shows there changes and changes back with no input, as a user sees a field
        take the keys before typing. */
    bool caretBlinks (int editor, juce::Rectangle<int> area)
    {
        std::vector<juce::Image> seen;
        return waitFor (
            [&]
            {
                const auto window = editor >= 0 ? hosts[(size_t) editor]->window() : input.focusWindow();
                const auto now = input.grab (window, area);
                if (now.isValid() && (seen.empty() || !tavu::testing::sameImage (now, seen.back())))
                    seen.push_back (now);
                return seen.size() >= 3 && tavu::testing::sameImage (seen.back(), seen[seen.size() - 3]);
            });
    }

    /** Clicks a text field and waits until it shows its caret. */
    bool clickField (int editor, juce::Point<float> p)
    {
        return click (editor, p) && caretBlinks (editor, fieldAround (p));
    }

    static juce::Rectangle<int> fieldAround (juce::Point<float> p)
    {
        return juce::Rectangle<int> (700, 14).withCentre (p.roundToInt());
    }

    /** Which window has the keyboard, for a failure's message. */
    std::string keyboardHolder()
    {
        for (size_t i = 0; i < hosts.size(); ++i)
            if (input.focusIsIn (hosts[i]->window()))
                return "editor " + std::to_string (i) + "'s " +
                       (input.focusIsEmbeddedIn (hosts[i]->window()) ? "plug-in" : "host") + " window has the keyboard";
        if (input.focusIsIn (other->handle()))
            return "the other window has the keyboard";
        return "window " + std::to_string (input.focusWindow()) + " has the keyboard";
    }

    bool clickOther()
    {
        // The window manager sometimes moves the window back to the screen's corner, under editor 0,
        // during a walk; a user clicks it where they see it, so it goes back where it belongs first.
        if (!placeOtherWindow())
            return false;
        input.click (other->handle(), {150, 100});
        return waitFor ([this] { return input.pointerIsFree(); }) && focusSettles (-1);
    }

    void type (const juce::String& text)
    {
        input.type (text);
        pump (5);
    }

    void press (unsigned long keysym, bool withControl = false, bool withShift = false)
    {
        input.key (keysym, withControl, withShift);
        pump (5);
    }

    std::optional<juce::String> copyFocused()
    {
        return input.copyFocusedText ([this] { pump (2); });
    }

    bool chooseRow (juce::Point<int> onScreen)
    {
        return chooseMenuRow (
            input, [this] (const auto& done) { return waitFor (done); }, onScreen);
    }

    bool openMenu (int editor, juce::Point<float> p, int button)
    {
        input.click (hosts[(size_t) editor]->window(), p.roundToInt(), button);
        return waitFor ([this] { return input.popupMenu() != 0; });
    }

    bool closeMenu()
    {
        return waitFor ([this] { return input.popupMenu() == 0; });
    }

    /** Main menu, About: the menu's last row. */
    bool showAbout (int editor)
    {
        if (!openMenu (editor, spot::menuKey, 1))
            return false;
        const auto menu = input.screenBounds (input.popupMenu());
        return chooseRow ({menu.getCentreX(), menu.getBottom() - 20}) && closeMenu() &&
               waitFor ([this, editor] { return overlayShows (editor); }) && focusSettles (editor);
    }

    /** The amount knob's menu, "Type a value...": its third row. */
    bool typeAValue (int editor)
    {
        // Clear of an open value field, whose own menu would open instead.
        if (!openMenu (editor, knobBesideValueField, 3))
            return false;
        const auto menu = input.screenBounds (input.popupMenu());
        return chooseRow ({menu.getX() + 40, menu.getY() + 10 + 2 * 21 + 10}) && closeMenu() && focusSettles (editor) &&
               caretBlinks (editor, juce::Rectangle<int> (80, 22).withCentre (spot::amountKnob.roundToInt()));
    }

    bool openBrowser (int editor)
    {
        return click (editor, spot::presetName) && waitFor ([this, editor] { return overlayShows (editor); });
    }

    /** Saves the editor's settings as a user preset from the save-as plate, under a name no earlier run
        saved, which it returns; empty when the save failed. */
    juce::String saveUserPreset (int editor, const juce::String& prefix)
    {
        if (!click (editor, spot::saveAsKey) || !waitFor ([this, editor] { return overlayShows (editor); }) ||
            !clickField (editor, spot::plateNameField))
            return {};
        press (XK_a, true);
        const auto name = prefix + " " + juce::Uuid().toString().substring (0, 6);
        type (name);
        press (XK_Return);
        const auto saved = solvark::presetsFolder().getChildFile (name + ".solvark");
        return waitFor ([&] { return saved.existsAsFile() && !overlayShows (editor); }) ? name : juce::String();
    }

    X11Input input;
    std::unique_ptr<OtherWindow> other;
    std::vector<std::unique_ptr<PluginHost>> hosts;
    std::vector<float> undimmed;
    /** For the CLAP hosts `openEditors` makes: whether their window passes the keyboard on to the plug-in's. */
    bool embedTakesFocus = true;
};
} // namespace solvark::testing
