#pragma once

#include "editor/MainMenu.h"
#include "editor/PresetDialogs.h"
#include "editor/SolvarkPanel.h"
#include "editor/UpdateNotices.h"
#include "kit/AboutCard.h"
#include "kit/EmbeddedWindow.h"
#include "kit/Fonts.h"
#include "kit/GlassOverlay.h"
#include "kit/MenuLook.h"
#include "kit/PresetBrowser.h"
#include "kit/StrandedXEvents.h"
#include "kit/TavuLookAndFeel.h"
#include "kit/TopBar.h"
#include "plugin/SolvarkProcessor.h"
#include "services/SettingsChangeWatch.h"

#include <functional>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

/** The plug-in's editor window: the top bar over the front panel, drawn as one 960 x 340 picture
    that scales between 0.75 and 2.0. It follows the Platform, the undo history and the MIDI-learn
    map through change messages and hosts one glass overlay at a time.

    Message thread only. The host wrapper deletes it; destruction removes the listeners before
    anything else goes, and gives the process default look back only if it is still this editor's. */
class SolvarkEditor : public juce::AudioProcessorEditor, public juce::ChangeListener
{
public:
    explicit SolvarkEditor (SolvarkProcessor& processor);
    ~SolvarkEditor() override;

    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    /** The top bar's catch-all refresh and the on-screen check, about four times a second. */
    void refreshTick();
    bool keyPressed (const juce::KeyPress& key) override;
    /** The window got the keyboard back with a value field still open: the field takes it again. */
    void focusGained (FocusChangeType cause) override;

    void refreshTopBar();
    void pushMidiMappings();
    void layoutContent();
    /** Scales the whole window; fitting to the screen only ever shrinks a scale above 1.0. Never stores it. */
    void setUiScale (float scale, bool fitToScreen);
    void setTooltipsShown (bool shown);
    void closeOverlay();
    /** Opens the preset browser in the overlay, or closes it. */
    void showPresetBrowser (bool show);

    /** The main menu, built from the current state each time it opens. */
    juce::PopupMenu buildMainMenu();
    void showMainMenu();
    /** The top bar's badge: the update notice while it reads "UPDATE". */
    void badgeClicked();
    /** The right-click menu of a panel control; empty for an unknown identifier. */
    juce::PopupMenu buildControlMenu (const juce::String& paramId);
    void showControlMenu (const juce::String& paramId);
    /** The About card in the overlay, replacing whatever the overlay shows. */
    void showAbout();
    /** The editor's message box. */
    void showMessage (const juce::String& text);

    float getUiScale() const { return uiScale; }
    /** Whether the user has seen the editor on the screen at its own size: from then on a resize by
        the host is the user's and is stored. */
    bool hasBeenShownAtItsSize() const { return shownAtItsSize; }
    solvark::ui::SolvarkPanel& getPanel() { return panel; }
    tavu::TopBar& getTopBar() { return topBar; }
    juce::Component& getView() { return view; }
    tavu::GlassOverlay* getOverlay() const { return overlay.get(); }
    tavu::PresetBrowser* getBrowser() const { return browser; }
    juce::LookAndFeel& getMenuLook() { return menuLook; }
    bool areTooltipsShown() const { return tooltipsShown; }
    /** The tooltip window, while tooltips are shown and the mouse is over the editor. */
    juce::TooltipWindow* getTooltipWindow() const { return tooltipWindow.get(); }
    solvark::ui::UpdateNotices& getUpdateNotices() { return updates; }
    solvark::ui::PresetDialogs& getPresetDialogs() { return dialogs; }
    tavu::AboutCard* getAboutCard() const { return aboutCard; }

private:
    /** The editor's content, scaled as one picture: everything but the resize corner. */
    class View : public juce::Component
    {
    public:
        View() { setOpaque (true); }
        void paint (juce::Graphics& g) override;
    };

    /** The soft shadow the top bar throws over the panel. */
    class BarShadow : public juce::Component
    {
    public:
        BarShadow() { setInterceptsMouseClicks (false, false); }
        void paint (juce::Graphics& g) override;
    };

    /** Shows content in the one glass overlay over the whole view, closing any other first. */
    void openOverlay (std::unique_ptr<juce::Component> content, juce::Point<int> size);
    /** Runs fn later, if the editor still exists: overlays close this way from their own callbacks. */
    void closeLater (std::function<void (SolvarkEditor&)> fn);
    void wireTopBar();
    /** A to B or B to A, confirmed in the top bar: the copy key and the main menu do the same. */
    void copySlotToOther();
    /** Re-reads the preset browser's list, if the browser is open. */
    void refreshBrowser();
    /** The top bar's and the panel's callbacks of the menus, dialogs and update notices. */
    void wireFeatures();
    solvark::ui::MainMenuActions mainMenuActions();
    juce::Rectangle<int> screenUserArea() const;
    void onFrame();
    /** The framework's tooltip window asks the window system where the mouse is on two timers of its
        own while it exists; it only shows the tips of components in the editor's window, so it exists
        only while the mouse is over the editor. */
    void updateTooltipWindow();

    SolvarkProcessor& solvarkProcessor;
    /** Before any member sets text: the plug-in's background job may be loading the fonts (JUCE's font
        list is not safe to build on two threads at once), and this waits for it or loads them here. */
    bool fontsLoaded = tavu::typeface (0) != nullptr;
    tavu::MenuLook menuLook;
    tavu::TooltipLook tooltipLook;
    View view;
    solvark::ui::UpdateNotices updates{view, menuLook}; // the update link and its notices
    tavu::TopBar topBar{"SOLVARK"};
    BarShadow barShadow;
    solvark::ui::SolvarkPanel panel;
    juce::Viewport viewport;
    std::unique_ptr<tavu::GlassOverlay> overlay;
    tavu::PresetBrowser* browser = nullptr; // not owning: the overlay's content while it shows the browser
    tavu::AboutCard* aboutCard = nullptr;   // not owning: the overlay's content while it shows the About card
    /** While the browser shows: a change of the settings file on disk makes it read its lists again. */
    std::unique_ptr<tavu::settings::ChangeWatch> settingsWatch;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    bool tooltipsShown = true;
    solvark::ui::PresetDialogs dialogs{*this, view, menuLook, solvarkProcessor.platform}; // holds the open file dialog
    tavu::EmbeddedFocus embeddedFocus{*this};
    tavu::StrandedXEvents strandedEvents{*this}; // the menus', dialogs' and overlays' Expose events reach their windows
    float uiScale = 1.0f;
    bool applyingScale = false;
    bool shownAtItsSize = false;
    bool refitPosted = false;
    double lastRefreshMs = 0.0;
    /** The periodic refresh rides on the frames the framework runs for the window anyway: a timer of
        its own would wake an idle process for it. */
    juce::VBlankAttachment frames{this, [this] { onFrame(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SolvarkEditor)
};
