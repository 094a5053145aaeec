#pragma once

#include "kit/Glass.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace tavu
{
/** What the About panel shows and does. */
struct Product
{
    /** Drawn large, letter by letter, when there is no wordmark; the letter at wordHighlight stands out. */
    juce::String word;
    /** Drawn in the icon tile when there is no icon; the letter at tileHighlight stands out. */
    juce::String tileText;
    int wordHighlight = -1;
    int tileHighlight = -1;
    juce::Colour highlight;
    std::shared_ptr<juce::Drawable> icon;
    std::shared_ptr<juce::Drawable> wordmark;
    juce::String subtitle, secondLine, thirdLine;
    juce::StringArray infoLines;
    juce::StringArray smallLines;
    std::function<void()> openManual;
    std::function<void()> openSite;
    /** Starts a check and later calls the reply, on the message thread, with a result text. */
    std::function<void (std::function<void (const juce::String&)>)> checkForUpdates;
};

/** A simpler About view: a centred column with icon tile, wordmark, texts, keys and the check's status. */
class AboutPanel : public juce::Component
{
public:
    explicit AboutPanel (Product product);
    ~AboutPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    const juce::String& statusText() const { return status; }

    GlassButton manualKey{"MANUAL"}, siteKey{"VISIT SITE"}, checkKey{"CHECK FOR UPDATES", true};

private:
    void checkForUpdates();

    juce::String word, tileText;
    int wordHighlight = -1, tileHighlight = -1;
    juce::Colour highlight;
    std::shared_ptr<juce::Drawable> icon, wordmark;
    juce::String subtitle, secondLine, thirdLine;
    juce::StringArray infoLines, smallLines;
    std::function<void()> openManual, openSite;
    std::function<void (std::function<void (const juce::String&)>)> checkCallback;
    juce::String status;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};
} // namespace tavu
