#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

namespace tavu
{
/** The maker's web site: the About card's site key and the default of AboutInfo::siteUrl. */
inline constexpr const char* makerSiteAddress = "www.tavudsp.com";
inline constexpr const char* makerSiteUrl = "https://www.tavudsp.com";

/** The update state the product reports to the card. */
struct AboutUpdate
{
    /** 0 no check yet, 1 up to date, 2 update available, 3 the last check failed. */
    int state = 0;
    juce::String latestVersion;
};

/** Everything the About card shows and does; filled by the product. */
struct AboutInfo
{
    AboutInfo();

    juce::String productName;
    juce::String subtitle;
    std::shared_ptr<juce::Drawable> icon;
    std::shared_ptr<juce::Drawable> wordmark;
    std::shared_ptr<juce::Drawable> makerLogo;
    juce::String version;
    int build = 0;
    juce::String trademarkLine;
    juce::String manualUrl;
    juce::String siteUrl;
    juce::Colour accent;
    std::function<AboutUpdate()> updateStatus;
    std::function<void()> openManual;
    /** Starts a manual check and later calls the reply, on the message thread, with a result text. */
    std::function<void (std::function<void (const juce::String&)>)> checkForUpdates;
};

/** The product information panel: a product column on the left, rows, keys and a footer on the right.
    Keys whose action the record leaves unset are left out. */
class AboutCard : public juce::Component
{
public:
    explicit AboutCard (AboutInfo information);
    ~AboutCard() override;

    /** Rebuilds the rows and key states; the product calls it whenever the update state changes. */
    void refresh();

    void paint (juce::Graphics& g) override;
    void resized() override;

    class Key : public juce::Button
    {
    public:
        Key (const juce::String& label, const juce::Colour* accentColour, const juce::String& tooltip);
        void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        /** The accent face colour; null draws a glass key. */
        const juce::Colour* accent = nullptr;
    };

    struct Row
    {
        juce::String label, value;
        bool highlight = false;
    };

    AboutInfo info;
    AboutUpdate update;
    bool checking = false;
    juce::String checkResult;
    std::vector<Row> rows;
    Key checkKey;
    Key manualKey;
    Key siteKey;

private:
    int rowsTop() const;
    void startCheck();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutCard)
};
} // namespace tavu
