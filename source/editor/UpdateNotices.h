#pragma once

#include "services/EditorLink.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace solvark::ui
{
/** One editor's side of the update check: its link to the checker, the three notices a finished
    check can bring (a refresh, the update notice, a status message), the UPDATE badge and the reply
    owed to a check started from the About card. Owned by the editor; message thread only. */
class UpdateNotices
{
public:
    /** Notices belong to `view`, the editor's scaled content: they are centred on it, as large as it
        appears, close with it and are drawn with `look`. */
    UpdateNotices (juce::Component& view, juce::LookAndFeel& look);

    /** After every finished check: the editor refreshes its top bar and an open About card. */
    std::function<void()> onStateChanged;

    /** The editor's message box, for a status text no About card is waiting for. */
    std::function<void (const juce::String&)> onMessage;

    /** Hands the link's callbacks to this object. */
    void connect();

    /** Starts the automatic check when it is due; last step of the editor's construction. */
    void attach() { link.attach(); }

    /** The menu's "Check now": answered by a message box or the update notice. */
    void checkNow() { link.checkNow(); }

    /** A check started from the About card: its first answer goes to `reply` (and an update is
        also shown by the notice). A newer request replaces an unanswered one. */
    void checkFromAbout (std::function<void (const juce::String&)> reply);

    /** The About card closed: later answers go to a message box or the notice. */
    void dropAboutReply() { aboutCheckResult = nullptr; }

    bool awaitingAboutReply() const { return aboutCheckResult != nullptr; }

    void onlineStateChanged();
    void showUpdate (const tavu::online::UpdateInfo& info);
    void showStatusMessage (const juce::String& text);

    /** The update notice for the known update. */
    void showUpdateNotice();

    /** The top bar's badge click: the update notice, only for a badge that reads "UPDATE…". */
    void badgeClicked (const juce::String& badgeText);

    /** "UPDATE" while a newer version is known, else empty. */
    static juce::String badgeText();

    tavu::online::EditorLink link;

private:
    juce::Component& view;
    juce::LookAndFeel& look;
    std::function<void (const juce::String&)> aboutCheckResult;

    JUCE_DECLARE_NON_COPYABLE (UpdateNotices)
};
} // namespace solvark::ui
