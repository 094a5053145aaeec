#include "editor/MainMenu.h"

#include "editor/SystemOpen.h"
#include "editor/UserManual.h"
#include "editor/WhileAlive.h"
#include "kit/MenuRows.h"
#include "plugin/UserPresetLibrary.h"
#include "services/Log.h"
#include "services/Settings.h"
#include "services/UpdateChecker.h"

namespace solvark::ui
{
namespace
{
    juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

    juce::String onOff (bool on) { return on ? "ON" : "OFF"; }

    bool setting (const char* key, bool fallback) { return tavu::settings::file()->getBoolValue (key, fallback); }

    /** Writes the negated setting and saves it; returns the new value. */
    bool toggleSetting (const char* key, bool fallback)
    {
        const bool value = !setting (key, fallback);
        tavu::settings::store (key, value);
        return value;
    }

    juce::String nameOf (const juce::RangedAudioParameter& parameter, int length) { return parameter.getName (length); }

    /** Opens a folder; when no file browser opens it, the editor's message box says where it is. */
    std::function<void()> openFolderAction (juce::Component& editor, std::function<juce::File()> folder,
                                            const juce::String& what,
                                            std::function<void (const juce::String&)> showMessage)
    {
        return [&editor, folder = std::move (folder), what, showMessage = std::move (showMessage)]
        {
            const auto where = folder();
            openFolder (where, whileAlive (editor,
                                           [what, path = where.getFullPathName(), showMessage]
                                           {
                                               if (showMessage)
                                                   showMessage ("No file browser could be opened here. Your " + what +
                                                                " folder is " + path + ".");
                                           }));
        };
    }

    /** A gesture around one change, the way a knob would make it. */
    void setNormalised (juce::RangedAudioParameter& parameter, float normalised)
    {
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (normalised);
        parameter.endChangeGesture();
    }

    void addChoiceRow (juce::PopupMenu& menu, SolvarkProcessor& processor, const char* id, const char* tip)
    {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (id));
        if (choice == nullptr)
            return;

        juce::PopupMenu choices;
        const int current = choice->getIndex();
        for (int i = 0; i < choice->choices.size(); ++i)
            choices.addItem (tavu::menuItem (
                choice->choices[i], {}, [choice, i] { setNormalised (*choice, choice->convertTo0to1 ((float) i)); },
                true, i == current));

        menu.addItem (tavu::withTip (tavu::subMenuItem (nameOf (*choice, 32), choices, choice->getCurrentChoiceName()),
                                     utf8 (tip)));
    }

    void addSwitchRow (juce::PopupMenu& menu, SolvarkProcessor& processor, const char* id, const char* tip)
    {
        auto* toggle = processor.parameters.getParameter (id);
        if (dynamic_cast<juce::AudioParameterBool*> (toggle) == nullptr)
            return;

        const bool on = toggle->getValue() >= 0.5f;
        menu.addItem (tavu::withTip (
            tavu::menuItem (nameOf (*toggle, 32), onOff (on),
                            [toggle] { setNormalised (*toggle, toggle->getValue() >= 0.5f ? 0.0f : 1.0f); }),
            utf8 (tip)));
    }

    juce::PopupMenu uiSizeMenu (juce::Component& editor, float uiScale, const MainMenuActions& actions)
    {
        juce::PopupMenu sizes;
        for (const float size : uiSizes)
            sizes.addItem (tavu::menuItem (scaleText (size), {},
                                           whileAlive (editor,
                                                       [choose = actions.chooseUiScale, size]
                                                       {
                                                           if (choose)
                                                               choose (size);
                                                       }),
                                           true, std::abs (size - uiScale) < 0.001f));
        return sizes;
    }

    juce::String parameterNameOrId (SolvarkProcessor& processor, const juce::String& id)
    {
        if (auto* parameter = processor.parameters.getParameter (id))
            return nameOf (*parameter, 32);
        return id;
    }
} // namespace

juce::String scaleText (float scale) { return juce::String (juce::roundToInt (scale * 100.0f)) + " %"; }

juce::PopupMenu buildMidiMenu (juce::Component& editor, SolvarkProcessor& processor)
{
    auto& learn = processor.platform.midiLearn;
    const auto target = learn.learnTargetId();
    auto mappings = learn.mappings();
    std::sort (mappings.begin(), mappings.end(), [] (const auto& a, const auto& b) { return a.cc < b.cc; });

    juce::PopupMenu learnable;
    for (auto* base : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (base);
        if (parameter == nullptr || !parameter->isAutomatable())
            continue;

        const auto id = parameter->getParameterID();
        const int cc = learn.ccFor (id);
        learnable.addItem (
            tavu::menuItem (nameOf (*parameter, 32), cc >= 0 ? "CC " + juce::String (cc) : juce::String(),
                            whileAlive (editor, [&learn, id] { learn.learn (id); }), true, id == target));
    }

    juce::PopupMenu menu;
    menu.addItem (tavu::withTip (tavu::subMenuItem ("Learn", learnable),
                                 utf8 ("LEARN · pick a control, then move a knob or fader on your MIDI controller")));

    if (target.isNotEmpty())
        menu.addItem (tavu::menuItem ("Cancel learn", parameterNameOrId (processor, target),
                                      whileAlive (editor, [&learn] { learn.cancelLearn(); })));

    menu.addSeparator();

    if (mappings.empty())
        menu.addItem (tavu::menuItem ("No mappings yet", "Right-click a control", {}, false));

    for (const auto& mapping : mappings)
        menu.addItem (tavu::withTip (
            tavu::menuItem ("Forget CC " + juce::String (mapping.cc) + "  " +
                                parameterNameOrId (processor, mapping.paramId),
                            {}, whileAlive (editor, [&learn, id = mapping.paramId] { learn.forget (id); })),
            utf8 ("FORGET · removes this controller from the control")));

    menu.addSeparator();
    menu.addItem (
        tavu::menuItem ("Clear all", {}, whileAlive (editor, [&learn] { learn.clearAll(); }), !mappings.empty()));
    return menu;
}

juce::PopupMenu buildMainMenu (juce::Component& editor, SolvarkProcessor& processor, float uiScale,
                               const MainMenuActions& actions)
{
    namespace keys = tavu::settings::keys;
    auto& platform = processor.platform;
    auto& checker = tavu::online::UpdateChecker::instance();
    juce::PopupMenu menu;

    const auto row = [&menu, &editor] (const juce::String& text, const juce::String& right, const char* tip,
                                       std::function<void()> action) {
        menu.addItem (
            tavu::withTip (tavu::menuItem (text, right, whileAlive (editor, std::move (action))), utf8 (tip)));
    };

    const auto direct =
        [&menu] (const juce::String& text, const juce::String& right, const char* tip, std::function<void()> action)
    { menu.addItem (tavu::withTip (tavu::menuItem (text, right, std::move (action)), utf8 (tip))); };

    if (checker.isUpdateAvailable())
        row ("Update available: " + checker.info().latest + utf8 ("…"), {},
             "UPDATE · what is new, and the download link", actions.showUpdate);

    row ("Init preset", {}, "INIT · every musical control back to its default (the session settings stay)",
         [&platform] { platform.loadInitPreset(); });
    row ("Copy " + platform.copySlotLabel(), "Ctrl+Shift+C",
         "COPY · copies the slot you are on into the other one, to compare a variation with A / B", actions.copySlot);
    menu.addSeparator();

    row (utf8 ("Load preset file…"), {}, "LOAD FILE · opens a .solvark preset file from anywhere",
         actions.loadPresetFile);
    row (utf8 ("Save preset file…"), {}, "SAVE FILE · saves the current settings as a .solvark file to share",
         actions.savePresetFile);
    row ("Open presets folder", {}, "PRESETS FOLDER · opens the folder with your user presets",
         openFolderAction (
             editor, [] { return solvark::presetsFolder(); }, "presets", actions.showMessage));
    row ("Show hidden presets", onOff (setting (keys::showHiddenPresets, false)),
         "HIDDEN PRESETS · show the factory presets you hid (right-click a preset > Hide)",
         [refresh = actions.refreshBrowser]
         {
             toggleSetting (keys::showHiddenPresets, false);
             if (refresh)
                 refresh();
         });
    menu.addSeparator();

    menu.addItem (tavu::withTip (
        tavu::subMenuItem ("UI size", uiSizeMenu (editor, uiScale, actions), scaleText (uiScale)),
        utf8 ("UI SIZE · window size from 75 to 200 % (100 % by default); the corner grip resizes freely")));
    row ("Tooltips", onOff (setting (keys::tooltips, true)), "TOOLTIPS · show or hide these help balloons",
         [show = actions.setTooltipsShown]
         {
             const bool on = toggleSetting (keys::tooltips, true);
             if (show)
                 show (on);
         });
    menu.addSeparator();

    addChoiceRow (menu, processor, "scHpf",
                  "SIDECHAIN HIGH-PASS · keeps the lows from driving the compressor; AUTO follows the mode");
    addChoiceRow (menu, processor, "os",
                  "OVERSAMPLING · 2x is the default; 4x is cleaner when driven hard and costs more CPU");
    addSwitchRow (menu, processor, "scExt",
                  "EXTERNAL INPUT · the compressor listens to the sidechain input (route a track to it in the host)");
    addSwitchRow (menu, processor, "osOffline",
                  "OFFLINE RENDER 4x · bounces and exports run at 4x; the latency stays the same");
    menu.addSeparator();

    const auto mappingCount = platform.midiLearn.mappings().size();
    menu.addItem (tavu::withTip (
        tavu::subMenuItem ("MIDI learn", buildMidiMenu (editor, processor),
                           mappingCount == 0 ? juce::String() : juce::String ((int) mappingCount) + " CC"),
        utf8 ("MIDI · learn a controller for a control, forget one, or clear them all (right-click a control too)")));
    menu.addSeparator();

    direct ("Check for updates", onOff (setting (keys::checkForUpdates, true)),
            "UPDATES · once a day at most, when the plug-in opens; a plain request, no personal data",
            [] { toggleSetting (keys::checkForUpdates, true); });
    row ("Check now", {}, "CHECK NOW · look for a newer version right away", actions.checkNow);
    menu.addSeparator();

    direct ("User manual", {}, "MANUAL · opens the PDF user manual", [] { openUserManual(); });
    row ("Copy system info", {},
         "SYSTEM INFO · copies version, format, host, OS, sample rate, buffer and latency for support (no personal "
         "data)",
         actions.copySystemInfo);
    row ("Open log folder", {},
         "LOG FOLDER · solvark.log: what the plug-in did (load, sample rate, errors); attach it to a support e-mail",
         openFolderAction (
             editor, [] { return tavu::logFolder(); }, "log", actions.showMessage));
    row ("About " + juce::String (tavu::productName), "v" + juce::String (tavu::productVersion),
         "ABOUT · version, build, credits and the user manual", actions.showAbout);
    return menu;
}
} // namespace solvark::ui
