#include "kit/AboutCard.h"
#include "kit/Alerts.h"
#include "kit/Glass.h"
#include "kit/GlassOverlay.h"
#include "kit/KitTestSupport.h"
#include "kit/MenuLook.h"
#include "kit/MenuRows.h"
#include "kit/Palette.h"
#include "kit/PresetMetaPlate.h"
#include "kit/ToolKey.h"
#include "kit/TopBar.h"

#include <gtest/gtest.h>

namespace
{
using namespace tavu::testing;
namespace palette = tavu::palette;

/** A busy picture for the glass pieces to lie over. */
struct Picture : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        const auto r = getLocalBounds().toFloat();
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a3a5c), 0, 0, juce::Colour (0xff6b3a1e),
                                                 r.getWidth(), r.getHeight(), false));
        g.fillRect (getLocalBounds());
        for (int i = 0; i < 12; ++i)
        {
            g.setColour (juce::Colour::fromHSV ((float) i / 12.0f, 0.6f, 0.9f, 1.0f));
            g.fillEllipse (r.getWidth() * (float) (i % 6) / 6.0f + 10.0f,
                           r.getHeight() * (float) (i / 6) / 2.0f + 20.0f, 90.0f, 90.0f);
        }
        g.setColour (juce::Colours::white);
        g.setFont (40.0f);
        g.drawText ("PICTURE UNDER GLASS", r, juce::Justification::centred);
    }
};

void paintMenu (juce::Graphics& g, tavu::MenuLook& look, juce::Point<int> at)
{
    juce::PopupMenu sub;
    struct Row
    {
        juce::PopupMenu::Item item;
        bool highlighted;
    };
    juce::PopupMenu::Item separator;
    separator.isSeparator = true;
    const Row rows[] = {{tavu::menuItem ("Load default", "", nullptr), false},
                        {tavu::menuItem ("Undo", "CTRL+Z", nullptr), true},
                        {tavu::menuItem ("Tooltips", "ON", nullptr), false},
                        {tavu::menuItem ("Check automatically", "OFF", nullptr), false},
                        {separator, false},
                        {tavu::menuItem ("Size 100%", "", nullptr, true, true), false},
                        {tavu::menuItem ("Paste settings", "", nullptr, false), false},
                        {tavu::menuItem ("Disabled, highlighted", "", nullptr, false), true},
                        {tavu::subMenuItem ("Window size", sub, "125%"), false},
                        {tavu::subMenuItem ("MIDI learn", sub), false}};

    const auto height = 10 + 18 + 9 * 21 + 9 + 10;
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (juce::Rectangle<int> (at.x, at.y, 280, height));
    g.setOrigin (at);
    look.drawPopupMenuBackgroundWithOptions (g, 280, height, {});
    look.drawPopupMenuSectionHeaderWithOptions (g, {10, 10, 260, 18}, "Presets", {});
    auto y = 28;
    for (const auto& row : rows)
    {
        const auto h = row.item.isSeparator ? 9 : 21;
        look.drawPopupMenuItemWithOptions (g, {10, y, 260, h}, row.highlighted, row.item, {});
        y += h;
    }
}

void paintKeys (juce::Graphics& g, juce::Point<int> at)
{
    struct KeyCase
    {
        const char* name;
        bool slot, toggled, over, down, enabled;
        const char* glyph;
    };
    const KeyCase keys[] = {{"SAVE", false, false, false, false, true, nullptr},
                            {"SAVE", false, false, true, false, true, nullptr},
                            {"SAVE", false, false, true, true, true, nullptr},
                            {"SAVE", false, false, true, false, false, nullptr},
                            {"A", true, true, true, false, true, nullptr},
                            {"B", true, false, true, false, true, nullptr},
                            {"prev", false, false, false, false, true, "\xe2\x80\xb9"},
                            {"next", false, false, false, false, true, "\xe2\x80\xba"},
                            {"default", false, false, false, false, true, "\xe2\x9f\xb2"},
                            {"undo", false, false, false, false, true, "\xe2\x86\xb6"},
                            {"redo", false, false, false, false, false, "\xe2\x86\xb7"},
                            {"menu", false, false, true, false, true, "\xe2\x98\xb0"}};

    g.setColour (palette::deep);
    g.fillRect (at.x, at.y, 12 * 50, 40);
    auto x = at.x + 8;
    for (const auto& k : keys)
    {
        tavu::parts::ToolKey key (k.name, k.slot);
        key.setSize (40, 24);
        key.setToggleState (k.toggled, juce::dontSendNotification);
        key.setEnabled (k.enabled);
        key.glyph = k.glyph;
        key.glyphSize = 17.0f;
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (juce::Rectangle<int> (x, at.y + 8, 40, 24));
        g.setOrigin ({x, at.y + 8});
        key.paintButton (g, k.over, k.down);
        x += 50;
    }
}

void paintGlass (juce::Graphics& g, juce::Rectangle<int> area)
{
    Picture picture;
    picture.setBounds (area.withZeroOrigin());
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area);
    g.setOrigin (area.getPosition());
    picture.paintEntireComponent (g, false);

    tavu::drawGlassPanel (g, {20, 20, (float) area.getWidth() - 40.0f, 150});
    struct KeyCase
    {
        const char* text;
        bool over, down, enabled, accent, toggled;
    };
    const KeyCase keys[] = {
        {"PLAIN", false, false, true, false, false},    {"OVER", true, false, true, false, false},
        {"DOWN", true, true, true, false, false},       {"TOGGLED", false, false, true, false, true},
        {"ACCENT", false, false, true, true, false},    {"ACCENT OVER", true, false, true, true, false},
        {"DISABLED", false, false, false, false, false}};
    auto x = 40.0f;
    for (const auto& k : keys)
    {
        tavu::drawGlassKey (g, {x, 60, 84, 34}, k.text, k.over, k.down, k.enabled, k.accent, k.toggled, 12.0f);
        x += 92.0f;
    }

    juce::TextEditor field;
    tavu::styleTextEditor (field, "Search presets", true);
    field.setBounds (40, 110, 300, 36);
    juce::Graphics::ScopedSaveState fieldState (g);
    g.reduceClipRegion (field.getBounds());
    g.setOrigin ({40, 110});
    field.paintEntireComponent (g, true);
}

juce::Image snapshotOfModal()
{
    auto* window = juce::Component::getCurrentlyModalComponent();
    if (window == nullptr)
        return {};
    const auto image = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
    window->exitModalState (0);
    pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; });
    return image;
}

TEST (KitSheet, WritesThePiecesForAPersonToLookAt)
{
    tavu::MenuLook look;
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    juce::Image sheet (juce::Image::ARGB, 1040, 2440, true, juce::SoftwareImageType());
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff3a3f48));

    paintMenu (g, look, {20, 20});
    paintKeys (g, {320, 20});
    paintGlass (g, {320, 80, 700, 200});

    // Top bars: slot A, slot B, with the badge, and with custom colours.
    tavu::TopBar bar ("SOLVARK");
    bar.setBounds (0, 0, 1000, 40);
    for (int i = 0; i < 4; ++i)
    {
        bar.setSlot (i % 2,
                     juce::String (juce::CharPointer_UTF8 (i % 2 == 0 ? "A \xe2\x86\x92 B" : "B \xe2\x86\x92 A")));
        bar.setPreset (i < 2 ? "Default" : "Snappy Room Glue With A Long Name", i < 2 ? "FACTORY" : "USER");
        bar.setBadge (i >= 2 ? "UPDATE" : "");
        bar.setUndoRedoEnabled (i != 0, i == 3);
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (juce::Rectangle<int> (20, 300 + i * 50, 1000, 40));
        g.setOrigin ({20, 300 + i * 50});
        bar.paintEntireComponent (g, true);
    }

    // An alert and the update notice, as their windows draw them.
    tavu::confirm (nullptr, &look, "SOLVARK", "A preset named \"Lead\" exists. Replace it?", "REPLACE", "CANCEL",
                   nullptr);
    const auto alert = snapshotOfModal();
    tavu::online::UpdateInfo info;
    info.latest = "1.0.2";
    info.released = "March 2027";
    info.download = "https://example.com/solvark";
    info.notes = {"Faster preset loading", "A clearer VU meter"};
    tavu::showUpdateAvailable (nullptr, &look, info);
    const auto notice = snapshotOfModal();
    ASSERT_TRUE (alert.isValid());
    ASSERT_TRUE (notice.isValid());
    g.drawImageAt (alert, 20, 510);
    g.drawImageAt (notice, 40 + alert.getWidth(), 510);

    // The information plate with chips and an overflow chip.
    Picture plateParent;
    plateParent.setBounds (0, 0, 1000, 500);
    tavu::PresetMetaPlate::Options options;
    options.categories = {"User", "Drums", "Vocals"};
    auto* plate = tavu::PresetMetaPlate::show (
        plateParent, "Save preset", true,
        {"Snappy Room", "Drums", {"punchy", "room", "glue", "bright", "parallel", "wide", "tight"}, "For overheads"},
        options, nullptr, 1.0f);
    ASSERT_NE (plate, nullptr);
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (juce::Rectangle<int> (20, 760, 1000, 500));
        g.setOrigin ({20, 760});
        plateParent.paintEntireComponent (g, true);
    }

    // The About card inside a glass overlay, as the editor shows it.
    Picture aboutParent;
    aboutParent.setBounds (0, 0, 1000, 480);
    tavu::AboutInfo about;
    about.productName = "SOLVARK";
    about.subtitle = "FET CHARACTER COMPRESSOR";
    about.version = "1.0.1";
    about.build = 20;
    about.trademarkLine = "SOLVARK is a trademark of Tavu DSP.";
    about.updateStatus = [] { return tavu::AboutUpdate{2, "1.0.2"}; };
    about.checkForUpdates = [] (auto) {};
    about.manualUrl = "https://example.com/manual";
    tavu::GlassOverlay overlay (aboutParent, std::make_unique<tavu::AboutCard> (std::move (about)), {960, 420}, [] {});
    aboutParent.addAndMakeVisible (overlay);
    overlay.setBounds (aboutParent.getLocalBounds());
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (juce::Rectangle<int> (20, 1290, 1000, 480));
        g.setOrigin ({20, 1290});
        aboutParent.paintEntireComponent (g, true);
    }

    // The plain About card on its own, narrower than its information column needs.
    tavu::AboutInfo narrowInfo;
    narrowInfo.productName = "SOLVARK";
    narrowInfo.version = "1.0.1";
    tavu::AboutCard narrow (std::move (narrowInfo));
    narrow.setBounds (0, 0, 400, 420);
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (juce::Rectangle<int> (20, 1800, 400, 420));
        g.setOrigin ({20, 1800});
        g.setColour (palette::background);
        g.fillRect (0, 0, 400, 420);
        narrow.paintEntireComponent (g, true);
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    const juce::File folder (SOLVARK_KIT_SHEET_DIR);
    ASSERT_TRUE (folder.createDirectory());
    const auto write = [&folder] (const juce::String& name, const juce::Image& image)
    {
        const auto file = folder.getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
    };
    EXPECT_TRUE (write ("kit_sheet.png", sheet));
    // The small pieces at twice their size.
    EXPECT_TRUE (
        write ("kit_sheet_detail.png",
               sheet.getClippedImage ({0, 0, 1040, 500}).rescaled (2080, 1000, juce::Graphics::lowResamplingQuality)));
}
} // namespace
