#include "services/EditorLink.h"

#include "services/Product.h"

namespace tavu::online
{
namespace
{
    juce::String middleDot() { return juce::String::charToString (0x00b7); }
} // namespace

EditorLink::EditorLink()
{
    auto& checker = UpdateChecker::instance();
    checker.dispatchPendingMessages();
    checker.addChangeListener (this);
}

EditorLink::~EditorLink() { UpdateChecker::instance().removeChangeListener (this); }

void EditorLink::attach() { UpdateChecker::instance().checkIfDue(); }

void EditorLink::checkNow()
{
    manualCheck = true;
    UpdateChecker::instance().checkNow();
}

void EditorLink::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto& checker = UpdateChecker::instance();
    if (source != &checker)
        return;

    if (stateChanged)
        stateChanged();

    const bool manual = manualCheck;
    manualCheck = false;

    if (!checker.takeCriticalToShow())
    {
        if (!manual)
            return;

        if (const int state = checker.state; state != 2)
        {
            if (statusMessage)
                statusMessage (statusText (state));
            return;
        }
    }

    if (showUpdate)
        showUpdate (checker.info());
}

juce::String EditorLink::statusText (int state)
{
    if (state == 1)
        return juce::String ("You're up to date: ") + productName + " " + productVersion + " is the latest version.";
    if (state == 2)
        return {};
    return "Could not check for updates. Check the connection and try again later.";
}

juce::String updateText (const UpdateInfo& info)
{
    auto text = juce::String (productName) + " " + info.latest;
    if (info.released.isNotEmpty())
        text << " (" << info.released << ")";
    text << " is available.";
    for (const auto& note : info.notes)
        text << "\n" << middleDot() << " " << note;
    return text;
}

juce::String updateTitle() { return "Update available"; }

juce::String noteSeparator() { return " " + middleDot() + " "; }
} // namespace tavu::online
