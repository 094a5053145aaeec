#include "HostedEditorFocus.h"
#include "X11TestWindow.h"

#include <X11/keysym.h>
#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <random>

namespace
{
using namespace solvark::testing;

TEST_P (HostedEditorFocus, TypingAfterClickingAwayAndBackGoesOnInTheSameField)
{
    ASSERT_NO_FATAL_FAILURE (openEditors (1));
    ASSERT_TRUE (openBrowser (0)) << "the browser did not open";
    ASSERT_TRUE (clickField (0, spot::searchField));
    type ("up");
    ASSERT_TRUE (clickOther()) << "the other window did not take the keyboard: " << keyboardHolder();
    ASSERT_TRUE (clickField (0, spot::searchField)) << "the field never showed its caret";
    type ("front");
    EXPECT_EQ (copyFocused(), juce::String ("upfront"));
}

/** A host that handles a click into its own window late, on a busy main thread, and only then asks the
    window manager to activate that window (as a Qt host does for a click into a window that is not its
    focus window, with that click's time; every other cycle without a time): by then the user has clicked
    into the plug-in's field, and the keys typed next still reach that field, cycle after cycle. */
TEST_P (HostedEditorFocus, AHostActivatingItsWindowLateForAnEarlierClickLeavesTheKeysInTheFieldClickedSince)
{
    ASSERT_NO_FATAL_FAILURE (openEditors (1));
    ASSERT_TRUE (openBrowser (0)) << "the browser did not open";
    juce::String typed;
    for (int cycle = 0; cycle < 50; ++cycle)
    {
        ASSERT_TRUE (clickOther()) << "cycle " << cycle << ": " << keyboardHolder();
        const auto clickedOtherAt = cycle % 2 == 0 ? input.serverTime() : 0;
        input.click (hosts[0]->window(), spot::searchField.roundToInt());
        ASSERT_TRUE (waitFor ([this] { return input.pointerIsFree() && input.focusIsEmbeddedIn (hosts[0]->window()); }))
            << "cycle " << cycle << ": " << keyboardHolder();
        input.requestActivation (other->handle(), clickedOtherAt);
        pump (300); // the user's pause before typing
        type ("x");
        typed += "x";
        ASSERT_EQ (copyFocused(), typed) << "cycle " << cycle << ": " << keyboardHolder();
    }
}

/** A window of the host that comes up over the editor, under the pointer, right after a click into a field
    (a dialog the host opens for the click) keeps the keyboard it was given. */
TEST_P (HostedEditorFocus, AHostWindowThatComesUpOverTheEditorAfterAClickKeepsTheKeyboard)
{
    ASSERT_NO_FATAL_FAILURE (openEditors (1));
    ASSERT_TRUE (openBrowser (0)) << "the browser did not open";
    input.click (hosts[0]->window(), spot::searchField.roundToInt());
    ASSERT_TRUE (waitFor ([this] { return input.pointerIsFree() && input.focusIsEmbeddedIn (hosts[0]->window()); }))
        << keyboardHolder();
    const auto pointer = input.screenBounds (hosts[0]->window()).getPosition() + spot::searchField.roundToInt();
    other->setBounds (juce::Rectangle<int> (300, 200).withCentre (pointer));
    ASSERT_TRUE (waitFor ([&] { return input.screenBounds (other->handle()).contains (pointer); }));
    input.requestActivation (other->handle());
    EXPECT_TRUE (focusSettles (-1)) << keyboardHolder();
}

/** How the user goes from the editor's field to the host's window. */
struct HostChoice
{
    enum class How
    {
        click,
        /** As a Qt host does for a click into a window that is not its focus window. */
        clickTheHostAsksActivationFor,
        altTab
    };

    const char* what;
    How how;
    /** When the mouse comes back over the editor after the click. */
    int mouseBackAfterMs;
};

/** The user types into the editor's field, then at once chooses a window of the host: clicks its field
    (the mouse passing back over the editor soon after), or brings it forward with Alt+Tab with the mouse
    resting on the editor. That window keeps the keyboard: every key typed next reaches its field, none
    the editor's. */
TEST_P (HostedEditorFocus, AHostWindowTheUserChoosesAfterAClickIntoTheEditorKeepsEveryKey)
{
    using How = HostChoice::How;
    const HostChoice cases[] = {
        {"a click, the mouse back over the editor after 30 ms", How::click, 30},
        {"a click, the mouse back over the editor after 450 ms", How::click, 450},
        {"a click the host asks activation for, the mouse back after 30 ms", How::clickTheHostAsksActivationFor, 30},
        {"Alt+Tab, the mouse resting on the editor", How::altTab, 0},
    };
    ASSERT_NO_FATAL_FAILURE (openEditors (1));
    ASSERT_TRUE (openBrowser (0)) << "the browser did not open";
    other->showField();
    const auto overEditor = spot::panelCorner.roundToInt();
    juce::String typedInEditor;
    for (const auto& choice : cases)
    {
        SCOPED_TRACE (choice.what);
        // The host's field had the keyboard before: Alt+Tab goes back there.
        ASSERT_TRUE (placeOtherWindow());
        input.click (other->handle(), OtherWindow::fieldSpot);
        ASSERT_TRUE (waitFor ([this] { return input.pointerIsFree(); }) && focusSettles (-1)) << keyboardHolder();
        other->field.clear();

        input.click (hosts[0]->window(), spot::searchField.roundToInt());
        ASSERT_TRUE (waitFor ([this] { return input.pointerIsFree() && input.focusIsEmbeddedIn (hosts[0]->window()); }))
            << keyboardHolder();
        type ("e");
        typedInEditor += "e";
        if (choice.how == How::altTab)
            input.altTab();
        else
        {
            input.click (other->handle(), OtherWindow::fieldSpot);
            if (choice.how == How::clickTheHostAsksActivationFor)
                input.requestActivation (other->handle(), input.serverTime());
            pump (choice.mouseBackAfterMs);
            input.moveTo (hosts[0]->window(), overEditor);
        }
        EXPECT_TRUE (focusSettles (-1)) << keyboardHolder();
        type ("host");
        EXPECT_EQ (other->field.getText(), juce::String ("host")) << keyboardHolder();
    }
    ASSERT_TRUE (click (0, spot::searchField));
    EXPECT_EQ (copyFocused(), typedInEditor);
}

/** The host's main thread is busy while the user clicks into the editor's field and types, then clicks
    into a window of the host's and types there, so the editor handles its click and the keys typed after it
    late, after the window manager has given that window the keyboard. Each key goes where the user had
    clicked last when typing it: the keys typed before the host's window was clicked are the field's, the
    rest the host window's; with nothing clicked after the field, all are the field's, also when the host
    asks meanwhile, late, for its window for a click before the field. */
TEST_P (HostedEditorFocus, KeysGoWhereTheUserClickedLastWhenTheHostHandlesTheClickIntoTheEditorLate)
{
    struct Case
    {
        const char* what;
        bool hostWindowClickedAfter, fieldClickedAgain, mouseBackOverEditor, hostAsksLate;
    };
    const Case cases[] = {
        {"the host's window clicked 400 ms after the editor's field", true, false, false, false},
        {"nothing clicked after the editor's field", false, false, false, false},
        {"the host's window clicked, the mouse back over the editor", true, false, true, false},
        {"the editor's field clicked, the mouse resting on the editor", false, false, true, false},
        {"the host asks late for its window, for a click before the field", false, false, false, true},
        {"the host's window clicked after the field, and asked for late", true, false, false, true},
        {"the host's window clicked, then the editor's field again", true, true, false, false},
        {"the host's window clicked, the field again, the host asking late", true, true, false, true},
    };
    ASSERT_NO_FATAL_FAILURE (openEditors (1));
    ASSERT_TRUE (openBrowser (0)) << "the browser did not open";
    // It only reads its keys, and only once both clicks are in, as a busy host catches up.
    X11TestWindow hostWindow (300, 200, 1550, 700);
    hostWindow.readKeys();
    ASSERT_TRUE (waitFor ([&] { return input.isViewable (hostWindow.handle()); })) << "the host's window never showed";
    juce::String typedInEditor;
    const auto clickAndType =
        [this] (std::uintptr_t window, juce::Point<int> at, int pauseMs, const char* text, juce::String& typedThere)
    {
        input.click (window, at);
        juce::Thread::sleep (pauseMs);
        input.type (text);
        typedThere += text;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (clickOther()) << keyboardHolder();
        const auto hostHadTyped = hostWindow.typed().size();
        juce::String typedInHost;

        // Nothing of this process runs from the click into the editor until the pump below.
        const auto beforeTheField = input.serverTime();
        juce::Thread::sleep (20);
        clickAndType (hosts[0]->window(), spot::searchField.roundToInt(), 150, "ab", typedInEditor);
        juce::Thread::sleep (250);
        if (c.hostWindowClickedAfter)
            clickAndType (hostWindow.handle(), {150, 100}, 100, "xy", typedInHost);
        if (c.fieldClickedAgain)
        {
            juce::Thread::sleep (300);
            clickAndType (hosts[0]->window(), spot::searchField.roundToInt(), 100, "ab", typedInEditor);
        }
        juce::Thread::sleep (100);
        if (c.hostAsksLate)
            input.requestActivation (hostWindow.handle(), beforeTheField);
        juce::Thread::sleep (100);
        if (c.mouseBackOverEditor)
            input.moveTo (hosts[0]->window(), spot::panelCorner.roundToInt());
        juce::Thread::sleep (100);

        pump (1000);
        const bool hostLast = c.hostWindowClickedAfter && !c.fieldClickedAgain;
        const auto* next = hostLast ? "xy" : "ab";
        type (next);
        (hostLast ? typedInHost : typedInEditor) += next;
        pump (300);
        EXPECT_EQ (juce::String (hostWindow.typed().substr (hostHadTyped)), typedInHost) << keyboardHolder();
    }
    ASSERT_TRUE (click (0, spot::searchField));
    EXPECT_EQ (copyFocused(), typedInEditor);
}

/** The sockets this process holds: its connections to the X server among them. */
int openSockets()
{
    int count = 0;
    for (const auto& entry :
         juce::RangedDirectoryIterator (juce::File ("/proc/self/fd"), false, "*", juce::File::findFilesAndDirectories))
        count += entry.getFile().getLinkedTarget().getFileName().startsWith ("socket:") ? 1 : 0;
    return count;
}

/** What the editors read of the host's requests after a click needs no X connection once the keyboard has
    settled: clicks into several editors leave none open. */
TEST_P (HostedEditorFocus, ClicksIntoEditorsLeaveNoConnectionOpenOnceTheKeyboardSettles)
{
    ASSERT_NO_FATAL_FAILURE (openEditors (2));
    pump (500);
    const auto before = openSockets();
    for (int round = 0; round < 3; ++round)
        for (int editor : {0, 1})
            ASSERT_TRUE (click (editor, spot::panelCorner)) << keyboardHolder();
    pump (3500);
    EXPECT_EQ (openSockets(), before);
}

TEST_P (HostedEditorFocus, KeysGoToTheEditorClickedLast)
{
    ASSERT_NO_FATAL_FAILURE (openEditors (2));
    for (int i : {0, 1})
        ASSERT_TRUE (openBrowser (i)) << "the browser did not open in editor " << i;

    std::array<juce::String, 2> typed;
    for (int round = 0; round < 3; ++round)
        for (int i : {0, 1})
        {
            ASSERT_TRUE (clickField (i, spot::searchField)) << "editor " << i << ", round " << round;
            const auto letter = juce::String::charToString ((juce::juce_wchar) ('a' + 2 * round + i));
            type (letter);
            typed[(size_t) i] += letter;
            EXPECT_EQ (copyFocused(), typed[(size_t) i]) << "editor " << i << ", round " << round;
        }
}

/** With a typed-value field open in one editor, a click in the other editor and then one back on a knob
    beside the field each reach the knob under them (each window embedded in a host's window knows where
    it is on the screen): the field closes, and keys typed then land in no field. */
TEST_P (HostedEditorFocus, ClicksAlternatingBetweenEditorsReachWhatIsUnderThem)
{
    ASSERT_NO_FATAL_FAILURE (openEditors (2));
    for (int i : {0, 1})
    {
        ASSERT_TRUE (typeAValue (i)) << "no typed-value field in editor " << i;
        for (int clicked : {1 - i, i})
        {
            ASSERT_TRUE (click (clicked, knobBesideValueField));
            type ("7");
            const auto copied = copyFocused();
            EXPECT_FALSE (copied.has_value())
                << "after a click in editor " << clicked << ", typed into \"" << *copied << "\"; field in editor " << i;
        }
    }
}

/** Shift+Tab moves the focus away from the field clicked last, and it stays where Shift+Tab put it. */
TEST_P (HostedEditorFocus, ShiftTabMovesTheFocusAwayFromTheFieldClickedLast)
{
    ASSERT_NO_FATAL_FAILURE (openEditors (1));
    ASSERT_TRUE (openBrowser (0)) << "the browser did not open";
    ASSERT_TRUE (click (0, spot::firstRow));
    ASSERT_TRUE (clickField (0, spot::searchField));
    type ("up");
    ASSERT_EQ (copyFocused(), juce::String ("up"));

    press (XK_Tab, false, true);
    pump (50); // time for a pull-back to come
    type ("x");
    const auto afterShiftTab = copyFocused();
    EXPECT_NE (afterShiftTab, juce::String ("upx")) << "Shift+Tab was undone";
}

TEST_P (HostedEditorFocus, TheRenameDialogTakesTheKeysAsItOpens)
{
    ASSERT_NO_FATAL_FAILURE (openEditors (1));
    // A user preset to rename.
    const auto name = saveUserPreset (0, "Renamed");
    ASSERT_TRUE (name.isNotEmpty()) << "the preset was not saved";
    const auto saved = solvark::presetsFolder().getChildFile (name + ".solvark");

    ASSERT_TRUE (openBrowser (0));
    ASSERT_TRUE (clickField (0, spot::searchField));
    type (name);
    ASSERT_EQ (copyFocused(), name) << "the search did not take the name";
    ASSERT_TRUE (openMenu (0, spot::firstRow, 3)) << "the preset's menu did not open";
    const auto opened = juce::Time::getMillisecondCounter();
    waitFor ([opened] { return juce::Time::getMillisecondCounter() - opened >= 400; });
    // Load, favourites, category and tags, then Rename.
    for (int row = 0; row < 4; ++row)
        press (XK_Down);
    press (XK_Return);
    ASSERT_TRUE (closeMenu());
    // The user waits for the dialog to show and types at once.
    EXPECT_TRUE (waitFor (
        [this]
        {
            return !input.focusIsEmbeddedIn (hosts[0]->window()) && !input.focusIsIn (other->handle()) &&
                   input.popupMenu() == 0;
        }))
        << "the dialog never took the keyboard";
    EXPECT_TRUE (caretBlinks (-1, {0, 0, 4000, 4000})) << "the dialog's field never showed its caret";
    press (XK_End);
    type ("X");
    press (XK_Return);
    EXPECT_TRUE (waitFor ([&] { return !saved.existsAsFile(); })) << "the typed name did not reach the dialog";
    EXPECT_TRUE (solvark::presetsFolder().getChildFile (name + "X.solvark").existsAsFile());
}

/** Where the user's own actions put the keyboard focus, and what the fields hold, as far as a user knows. */
struct FocusModel
{
    enum class Field
    {
        search,
        plateName,
        value
    };
    enum class At
    {
        outside, // another program's window has the keyboard
        noField, // something of the editor that takes no text
        field,
        tabbed // where the framework's Tab order led, inside the editor
    };
    enum class Overlay
    {
        none,
        browser,
        plate,
        about
    };

    At at = At::outside;
    int editor = 0;
    Field field = Field::search;
    std::array<Overlay, 2> overlay{};
    /** The fields' texts as last seen; a field missing here is read afresh the first time it is typed in. */
    std::map<std::pair<int, Field>, juce::String> text;

    void forgetFields (int e, std::initializer_list<Field> fields)
    {
        for (auto f : fields)
            text.erase ({e, f});
    }
};

const char* name (FocusModel::Field field)
{
    switch (field)
    {
        case FocusModel::Field::search:
            return "search";
        case FocusModel::Field::plateName:
            return "save-as name";
        case FocusModel::Field::value:
            return "typed value";
    }
    return "?";
}

/** A seeded walk over what a user does with two editors open: after each step the host lives, and
    each typed character is in the field the user's last click (or an action that opens a field)
    put the keyboard in, or in none when that click was outside the editors or on no field. After Tab
    or Shift+Tab the field is the framework's choice: a typed character then lands in one of that
    editor's fields or in none, and the field it reached is known again by its text. A knob is clicked
    clear of the value field that opens over it. SOLVARK_FOCUS_WALK_SEED replays a walk. */
TEST_P (HostedEditorFocus, ARandomWalkOfClicksAndKeysKeepsTypingWhereTheUserPutIt)
{
    using Field = FocusModel::Field;
    using At = FocusModel::At;
    using Overlay = FocusModel::Overlay;

    const auto* seedText = std::getenv ("SOLVARK_FOCUS_WALK_SEED");
    const auto seed = seedText != nullptr ? (std::uint32_t) std::strtoul (seedText, nullptr, 10)
                                          : (std::uint32_t) juce::Random::getSystemRandom().nextInt();
    std::cout << "focus walk seed " << seed << " (SOLVARK_FOCUS_WALK_SEED=" << seed << " replays it)" << std::endl;
    RecordProperty ("seed", std::to_string (seed));
    std::mt19937 random (seed);
    const auto chance = [&] (int n) { return (int) (random() % (std::uint32_t) n); };

    ASSERT_NO_FATAL_FAILURE (openEditors (2));
    FocusModel model;
    juce::StringArray trace;
    const auto where = [&]
    { return "seed " + juce::String (seed) + ", after: " + trace.joinIntoString (" | ").getLastCharacters (600); };

    // Any copy makes the plug-in own the primary selection, which tells when keys have been read.
    ASSERT_TRUE (openBrowser (0));
    ASSERT_TRUE (click (0, spot::searchField));
    type ("s");
    ASSERT_EQ (copyFocused(), juce::String ("s"));
    model = {At::field, 0, Field::search, {Overlay::browser, Overlay::none}, {{{0, Field::search}, "s"}}};

    const auto fieldsOf = [&] (int e)
    {
        std::vector<Field> fields;
        if (model.overlay[(size_t) e] == Overlay::browser)
            fields.push_back (Field::search);
        if (model.overlay[(size_t) e] == Overlay::plate)
            fields.push_back (Field::plateName);
        return fields;
    };
    const auto closeOverlayOf = [&] (int e)
    {
        model.overlay[(size_t) e] = Overlay::none;
        model.forgetFields (e, {Field::search, Field::plateName});
        return waitFor ([&] { return !overlayShows (e); });
    };
    const auto clickedIn = [&] (int e)
    {
        // A focus moved elsewhere closes a typed-value field.
        model.forgetFields (e, {Field::value});
        if (hosts.size() > 1)
            model.forgetFields (1 - e, {Field::value});
    };

    constexpr int steps = 500;
    const auto started = juce::Time::getMillisecondCounter();
    int done = 0;
    for (int tries = 0; done < steps && tries < 20 * steps && !HasFailure(); ++tries)
    {
        const int e = chance (2);
        const auto overlay = model.overlay[(size_t) e];
        const bool focusInside = model.at != At::outside;
        bool taken = true;
        const auto begin = [&] (const juce::String& what) { trace.add (what); };

        switch (chance (14))
        {
            case 0:
            case 1:
            {
                const auto fields = fieldsOf (e);
                if (fields.empty())
                {
                    taken = false;
                    break;
                }
                const auto f = fields[(size_t) chance ((int) fields.size())];
                begin ("click " + juce::String (name (f)) + " of " + juce::String (e));
                clickedIn (e);
                ASSERT_TRUE (clickField (e, f == Field::search ? spot::searchField : spot::plateNameField))
                    << "no caret in the field; " << where();
                // A click lands inside the text (or, close after another, selects a word): End, as a user
                // who goes on typing at the end.
                press (XK_End);
                model.at = At::field, model.editor = e, model.field = f;
                break;
            }
            case 2:
                if ((taken = overlay == Overlay::none))
                {
                    begin ("click knob of " + juce::String (e));
                    clickedIn (e);
                    ASSERT_TRUE (click (e, knobBesideValueField)) << where();
                    model.at = At::noField, model.editor = e;
                }
                break;
            case 3:
                begin ("click other window");
                ASSERT_TRUE (clickOther())
                    << keyboardHolder() << "; " << where() << "; the other window (" << other->handle() << ") is at "
                    << input.screenBounds (other->handle()).toString()
                    << (input.isViewable (other->handle()) ? "" : ", unmapped");
                model.at = At::outside;
                break;
            case 4:
            case 5:
            case 6:
            case 7:
            {
                const bool digits = model.at == At::field && model.field == Field::value;
                const auto c =
                    juce::String::charToString ((juce::juce_wchar) (digits ? '0' + chance (10) : 'a' + chance (26)));
                begin ("type " + c);
                type (c);
                const auto copied = copyFocused();
                const auto landedIn = [&] (int editor, Field f)
                {
                    const auto known = model.text.find ({editor, f});
                    return copied.has_value() && known != model.text.end() && *copied == known->second + c;
                };
                const auto landedElsewhere = [&] (int editor, std::optional<Field> f)
                {
                    for (const auto& entry : model.text)
                        if (entry.first.first != editor || (f.has_value() && entry.first.second != *f))
                            if (landedIn (entry.first.first, entry.first.second))
                                return true;
                    return false;
                };

                if (model.at == At::outside)
                {
                    EXPECT_TRUE (input.focusIsIn (other->handle()))
                        << "the keyboard left the other window; " << where();
                    EXPECT_FALSE (copied.has_value()) << "typed into \"" << *copied << "\"; " << where();
                }
                else if (model.at == At::noField)
                {
                    EXPECT_FALSE (copied.has_value()) << "typed into \"" << *copied << "\"; " << where();
                }
                else if (model.at == At::field)
                {
                    const auto key = std::make_pair (model.editor, model.field);
                    ASSERT_TRUE (copied.has_value()) << "the " << name (model.field) << " field of editor "
                                                     << model.editor << " did not take it; " << where();
                    if (model.text.count (key) != 0)
                    {
                        EXPECT_EQ (*copied, model.text[key] + c) << where();
                    }
                    else
                    {
                        EXPECT_TRUE (copied->endsWith (c) && !landedElsewhere (model.editor, model.field))
                            << "\"" << *copied << "\"; " << where();
                    }
                    model.text[key] = *copied;
                }
                else
                {
                    EXPECT_TRUE (input.focusIsEmbeddedIn (hosts[(size_t) model.editor]->window()))
                        << "Tab took the keyboard out of editor " << model.editor << "; " << where();
                    if (copied.has_value())
                    {
                        // Tab led to a field: one of this editor's, not a field known elsewhere.
                        EXPECT_FALSE (landedElsewhere (model.editor, std::nullopt))
                            << "\"" << *copied << "\" is another editor's field; " << where();
                        std::vector<Field> matches;
                        for (const auto& entry : model.text)
                            if (entry.first.first == model.editor && landedIn (model.editor, entry.first.second))
                                matches.push_back (entry.first.second);
                        if (matches.size() == 1)
                        {
                            model.at = At::field, model.field = matches.front();
                            model.text[{model.editor, model.field}] = *copied;
                        }
                        else
                            model.forgetFields (model.editor, {Field::search, Field::plateName, Field::value});
                    }
                }
                break;
            }
            case 8:
            case 9:
            {
                const bool shift = chance (2) == 1;
                begin (shift ? "Shift+Tab" : "Tab");
                press (XK_Tab, false, shift);
                if (focusInside)
                {
                    if (model.at == At::field && model.field == Field::value)
                        model.forgetFields (model.editor, {Field::value});
                    model.at = At::tabbed;
                }
                break;
            }
            case 10:
                // After Tab the framework's choice decides what Escape closes: not modelled.
                if ((taken = model.at != At::tabbed))
                {
                    begin ("Escape");
                    press (XK_Escape);
                    const auto focused = model.editor;
                    const auto open = model.overlay[(size_t) focused];
                    if (model.at == At::field && model.field == Field::value)
                        model.forgetFields (focused, {Field::value});
                    else if (focusInside && open != Overlay::none && (model.at == At::field || open != Overlay::plate))
                    {
                        EXPECT_TRUE (closeOverlayOf (focused)) << "Escape left the overlay open; " << where();
                    }
                    if (focusInside)
                        model.at = At::noField;
                }
                break;
            case 11:
                if (overlay == Overlay::none)
                {
                    begin ("open the browser of " + juce::String (e));
                    clickedIn (e);
                    ASSERT_TRUE (openBrowser (e)) << "the browser did not open; " << where();
                    model.overlay[(size_t) e] = Overlay::browser;
                    model.at = At::noField, model.editor = e;
                }
                else if (overlay == Overlay::browser)
                {
                    // Closed as a user does: Escape in its search field.
                    begin ("close the browser of " + juce::String (e));
                    clickedIn (e);
                    ASSERT_TRUE (clickField (e, spot::searchField)) << "no caret in the field; " << where();
                    press (XK_Escape);
                    EXPECT_TRUE (closeOverlayOf (e)) << "Escape left the browser open; " << where();
                    model.at = At::noField, model.editor = e;
                }
                else
                    taken = false;
                break;
            case 12:
                if ((taken = overlay == Overlay::none))
                {
                    begin ("About of " + juce::String (e));
                    clickedIn (e);
                    ASSERT_TRUE (showAbout (e)) << "the About card did not open; " << where();
                    model.overlay[(size_t) e] = Overlay::about;
                    model.at = At::noField, model.editor = e;
                }
                break;
            default:
                if (!(taken = overlay == Overlay::none))
                    break;
                clickedIn (e);
                if (chance (2) == 0)
                {
                    begin ("save-as of " + juce::String (e));
                    ASSERT_TRUE (click (e, spot::saveAsKey)) << where();
                    ASSERT_TRUE (waitFor ([&] { return overlayShows (e); })) << "no save-as plate; " << where();
                    // Which of its fields has the keys as it opens is the plate's business.
                    model.overlay[(size_t) e] = Overlay::plate;
                    model.at = At::tabbed, model.editor = e;
                }
                else
                {
                    begin ("type a value in " + juce::String (e));
                    ASSERT_TRUE (typeAValue (e)) << "no typed-value field; " << where();
                    model.at = At::field, model.editor = e, model.field = Field::value;
                }
                break;
        }
        if (!taken)
            continue;
        ++done;
        for (auto& host : hosts)
            ASSERT_TRUE (input.isViewable (host->window())) << "an editor's window went; " << where();
    }
    std::cout << "focus walk: " << done << " steps in " << (juce::Time::getMillisecondCounter() - started) / 1000
              << " s" << std::endl;
    EXPECT_EQ (done, steps) << where();
}

INSTANTIATE_TEST_SUITE_P (BothFormats, HostedEditorFocus, ::testing::Values ("vst3", "clap"),
                          [] (const auto& test) { return test.param; });
} // namespace
