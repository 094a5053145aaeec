#include "kit/KitTestSupport.h"
#include "kit/PresetMetaPlate.h"

#include <gtest/gtest.h>

namespace
{
using namespace tavu::testing;
using Plate = tavu::PresetMetaPlate;

void pump() { solvark::testing::OfflineHost::pumpMessages (30); }

bool press (juce::Component& target, int keyCode) { return target.keyPressed (juce::KeyPress (keyCode)); }

struct PlateFixture : ::testing::Test
{
    ~PlateFixture() override
    {
        parent.reset();
        pump();
    }

    /** Shows a plate over a parent in a real window, so focus behaves as for a user. */
    Plate& open (bool isNew, Plate::Values values = {}, Plate::Options options = {})
    {
        parent = std::make_unique<juce::Component>();
        parent->setBounds (100, 100, 960, 500);
        parent->addToDesktop (0);
        parent->setVisible (true);
        plate = Plate::show (
            *parent, "Save preset", isNew, std::move (values), std::move (options),
            [this] (const Plate::Values& v) { saved.push_back (v); }, 1.0f);
        pump();
        return *plate;
    }

    void click (juce::Point<float> at)
    {
        plate->mouseDown (mouseEventAt (*plate, at));
        pump();
    }

    void openTagField()
    {
        click (plate->tagsRowBounds().getCentre());
        ASSERT_TRUE (plate->isTagFieldOpen());
    }

    bool plateGone()
    {
        return pumpUntil ([this] { return safePlate == nullptr; });
    }

    std::unique_ptr<juce::Component> parent;
    Plate* plate = nullptr;
    juce::Component::SafePointer<Plate> safePlate;
    std::vector<Plate::Values> saved;
};

TEST (PresetMetaPlateTags, DefaultParserNormalisesAndDropsRepeats)
{
    EXPECT_EQ (Plate::defaultParseTags ("Drums, #Punchy ,drums"), juce::StringArray ({"drums", "punchy"}));
    EXPECT_EQ (Plate::defaultParseTags (" ## Wide , ,#"), juce::StringArray ("wide"));
    EXPECT_TRUE (Plate::defaultParseTags ("").isEmpty());
}

TEST_F (PlateFixture, PastedTagsCommitAtOnceAndEmptyTheField)
{
    open (true, {"Lead", "User", {}, ""});
    openTagField();
    plate->tagField().setText ("Drums, #Punchy ,drums", true);
    pump();

    EXPECT_EQ (plate->committedTags(), juce::StringArray ({"drums", "punchy"}));
    EXPECT_TRUE (plate->tagField().getText().isEmpty());
}

TEST_F (PlateFixture, InitialTagsCollapseOnCaseAndHash)
{
    open (false, {"Lead", "User", {"Drums", "#drums", "DRUMS", "bass"}, ""});
    EXPECT_EQ (plate->committedTags(), juce::StringArray ({"drums", "bass"}));
}

TEST_F (PlateFixture, OverflowChipCountsHiddenTagsAndAHiddenChipComesBack)
{
    juce::StringArray many;
    for (int i = 0; i < 12; ++i)
        many.add ("tag" + juce::String (i));
    open (false, {"Lead", "User", many, ""});

    const auto before = plate->chipLayout();
    ASSERT_TRUE (before.overflow.has_value());
    EXPECT_EQ (before.hiddenTags, 12 - (int) before.chips.size());
    EXPECT_LE (before.lastSlot.getRight(), (float) plate->plateOrigin().x + 441.0f);

    click (before.chips.front().getCentre());
    const auto after = plate->chipLayout();
    EXPECT_EQ (plate->committedTags().size(), 11);
    EXPECT_FALSE (plate->committedTags().contains ("tag0"));
    EXPECT_EQ (after.chips.size(), before.chips.size());
    EXPECT_EQ (after.hiddenTags, before.hiddenTags - 1);
}

TEST_F (PlateFixture, EscapeClearsTheTagFieldThenCloses)
{
    open (false, {"Lead", "User", {}, ""});
    safePlate = plate;
    openTagField();
    plate->tagField().setText ("half", false);

    press (plate->tagField(), juce::KeyPress::escapeKey);
    pump();
    ASSERT_NE (safePlate, nullptr);
    EXPECT_TRUE (plate->tagField().getText().isEmpty());
    EXPECT_FALSE (plate->isClosing());

    press (plate->tagField(), juce::KeyPress::escapeKey);
    EXPECT_TRUE (plateGone());
    EXPECT_TRUE (saved.empty());
}

TEST_F (PlateFixture, ReturnInTheDescriptionSaves)
{
    open (false, {"Lead", "Bass", {"warm"}, "Old"}, {{"User", "Bass"}, {}, {}});
    safePlate = plate;
    plate->descriptionField().setText ("  A round low end  ", false);
    press (plate->descriptionField(), juce::KeyPress::returnKey);

    EXPECT_TRUE (plateGone());
    ASSERT_EQ (saved.size(), 1u);
    EXPECT_EQ (saved[0].name, "Lead");
    EXPECT_EQ (saved[0].category, "Bass");
    EXPECT_EQ (saved[0].tags, juce::StringArray ("warm"));
    EXPECT_EQ (saved[0].description, "A round low end");
}

TEST_F (PlateFixture, ReturnInANonEmptyTagFieldOnlyCommits)
{
    open (false, {"Lead", "User", {}, ""});
    safePlate = plate;
    openTagField();
    plate->tagField().setText ("Gritty", false);
    press (plate->tagField(), juce::KeyPress::returnKey);
    pump();

    ASSERT_NE (safePlate, nullptr);
    EXPECT_FALSE (plate->isClosing());
    EXPECT_EQ (plate->committedTags(), juce::StringArray ("gritty"));
    EXPECT_TRUE (saved.empty());
}

TEST_F (PlateFixture, BlankNewNameKeepsThePlateOpen)
{
    open (true, {"   ", "User", {}, ""});
    safePlate = plate;
    plate->descriptionField().grabKeyboardFocus();
    click (plate->saveKeyBounds().getCentre());

    ASSERT_NE (safePlate, nullptr);
    EXPECT_FALSE (plate->isClosing());
    EXPECT_TRUE (saved.empty());
    EXPECT_TRUE (plate->nameField().hasKeyboardFocus (true));
}

TEST_F (PlateFixture, ExistingPresetsNameIsReadOnlyAndTheDescriptionHasFocus)
{
    open (false, {"Lead", "User", {}, ""});
    EXPECT_TRUE (plate->nameField().isReadOnly());
    EXPECT_TRUE (plate->descriptionField().hasKeyboardFocus (true));

    plate->setVisible (false);
    open (true, {"New one", "User", {}, ""});
    EXPECT_FALSE (plate->nameField().isReadOnly());
    EXPECT_TRUE (plate->nameField().hasKeyboardFocus (true));
}

TEST_F (PlateFixture, TabTakesTheCompletion)
{
    open (false, {"Lead", "User", {}, ""}, {{}, {}, {"punchy", "pumping"}});
    openTagField();
    plate->tagField().setText ("pu", false);
    EXPECT_EQ (plate->completion(), juce::String ("punchy"));
    EXPECT_TRUE (press (*plate, juce::KeyPress::tabKey));
    EXPECT_EQ (plate->committedTags(), juce::StringArray ("punchy"));

    plate->tagField().setText ("pu", false);
    EXPECT_EQ (plate->completion(), juce::String ("pumping"));
    plate->tagField().setText ("pum", false);
    press (*plate, juce::KeyPress::tabKey);
    plate->tagField().setText ("pu", false);
    EXPECT_FALSE (plate->completion().has_value());
    press (*plate, juce::KeyPress::tabKey);
    EXPECT_EQ (plate->committedTags(), juce::StringArray ({"punchy", "pumping"}));
}

TEST_F (PlateFixture, ClickRightOfTheOpenFieldTakesTheCompletion)
{
    open (false, {"Lead", "User", {}, ""}, {{}, {}, {"punchy"}});
    openTagField();
    plate->tagField().setText ("pun", false);
    const auto slot = plate->chipLayout().lastSlot;
    click ({slot.getRight() + 20.0f, slot.getBottom()});
    EXPECT_EQ (plate->committedTags(), juce::StringArray ("punchy"));
}

TEST_F (PlateFixture, DeletingTheParentDeletesThePlateWithoutSaving)
{
    open (true, {"Lead", "User", {}, ""});
    safePlate = plate;
    parent.reset();
    EXPECT_EQ (safePlate, nullptr);
    pump();
    EXPECT_TRUE (saved.empty());
}

TEST_F (PlateFixture, ClickOnTheDimmedAreaDoesNothing)
{
    open (true, {"Lead", "User", {}, ""});
    safePlate = plate;
    click ({5.0f, 5.0f});
    click ({950.0f, 490.0f});
    ASSERT_NE (safePlate, nullptr);
    EXPECT_FALSE (plate->isClosing());
    EXPECT_TRUE (saved.empty());
}

TEST_F (PlateFixture, GeometryCentresThePlateBox)
{
    open (true);
    EXPECT_EQ (plate->plateOrigin(), juce::Point<int> (240, 102));
    EXPECT_EQ (plate->nameField().getBounds(), juce::Rectangle<int> (275, 184, 248, 28));
    EXPECT_EQ (plate->descriptionField().getBounds(), juce::Rectangle<int> (275, 300, 410, 28));
    EXPECT_FLOAT_EQ (plate->saveKeyBounds().getRight(), 240.0f + 446.0f);
    EXPECT_FLOAT_EQ (plate->cancelKeyBounds().getRight(), plate->saveKeyBounds().getX() - 8.0f);
    EXPECT_EQ (plate->currentCategory(), 0);
}
} // namespace
