#include "editor/UpdateNotices.h"

#include "kit/Alerts.h"

namespace solvark::ui
{
UpdateNotices::UpdateNotices (juce::Component& viewToUse, juce::LookAndFeel& lookToUse)
    : view (viewToUse), look (lookToUse)
{
}

void UpdateNotices::connect()
{
    link.stateChanged = [this] { onlineStateChanged(); };
    link.showUpdate = [this] (const tavu::online::UpdateInfo& info) { showUpdate (info); };
    link.statusMessage = [this] (const juce::String& text) { showStatusMessage (text); };
}

void UpdateNotices::checkFromAbout (std::function<void (const juce::String&)> reply)
{
    aboutCheckResult = std::move (reply);
    link.checkNow();
}

void UpdateNotices::onlineStateChanged()
{
    if (onStateChanged)
        onStateChanged();
}

void UpdateNotices::showUpdate (const tavu::online::UpdateInfo& info)
{
    if (auto reply = std::exchange (aboutCheckResult, nullptr))
        reply ("Version " + info.latest + " is available.");

    tavu::showUpdateAvailable (&view, &look, info);
}

void UpdateNotices::showStatusMessage (const juce::String& text)
{
    if (auto reply = std::exchange (aboutCheckResult, nullptr))
        reply (text);
    else if (onMessage)
        onMessage (text);
}

void UpdateNotices::showUpdateNotice()
{
    tavu::showUpdateAvailable (&view, &look, tavu::online::UpdateChecker::instance().info());
}

void UpdateNotices::badgeClicked (const juce::String& text)
{
    if (text.startsWith ("UPDATE"))
        showUpdateNotice();
}

juce::String UpdateNotices::badgeText()
{
    return tavu::online::UpdateChecker::instance().isUpdateAvailable() ? "UPDATE" : "";
}
} // namespace solvark::ui
