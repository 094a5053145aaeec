#pragma once

#include "kit/KitTestSupport.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace solvark::testing
{
/** Runs the message loop for about `milliseconds`. */
inline void pump (int milliseconds = 20) { runMessageLoop (milliseconds); }

/** Runs the message loop until `done` holds or about `milliseconds` have passed. */
inline bool pumpUntil (const std::function<bool()>& done, int milliseconds = 20000)
{
    return runMessageLoopUntil (done, milliseconds);
}

/** The alert window in front, if any. */
inline juce::AlertWindow* frontAlert()
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (modal.getModalComponent (i)))
            return alert;
    return nullptr;
}

inline juce::String frontAlertMessage()
{
    auto* alert = frontAlert();
    // The window describes itself as its title, ". " and its message.
    return alert == nullptr ? juce::String()
                            : alert->getDescription().fromFirstOccurrenceOf (alert->getName() + ". ", false, false);
}

using tavu::testing::openMenuWindow;

/** Writes a PNG into the build's screenshot folder of the menu tests. */
inline void saveScreenshot (const juce::Image& image, const juce::String& name)
{
    const juce::File screenshots{SOLVARK_MENU_SCREENSHOT_DIR};
    screenshots.createDirectory();
    const auto file = screenshots.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

/** Answers the alert in front with a key, as the user would. */
inline void pressOnAlert (int keyCode)
{
    if (auto* alert = frontAlert())
        static_cast<juce::Component*> (alert)->keyPressed (juce::KeyPress (keyCode));
    pump();
}

/** Closes every modal window (without accepting any) and lets them be deleted. */
inline void dismissAll()
{
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    pump (30);
}
} // namespace solvark::testing
